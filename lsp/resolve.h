// Which declaration a name at a place means, asked of the program model's
// one query, and what the server adds across files: PUBLICs of every file,
// and the PRIVATEs one of which a caller made.
#pragma once

#include <string>
#include <vector>

#include "lsp/cursor.h"
#include "lsp/workspace.h"

namespace vk::lsp {

struct VarPlace {
    const PrgFile* file;
    const VarDecl* decl;
};

// The declarations a variable name at a place of the file (line from 0,
// column in characters from 0) stands for: the one the model finds there,
// else the PUBLICs of every file, else the PRIVATEs and PARAMETERS of every
// file.
std::vector<VarPlace> variable_declarations(Workspace& ws, const PrgFile& f, const std::string& name, int line,
                                            int col);

// The declarations seen from a place (for completion): those whose scope
// holds it, and the PUBLICs of every file; one per name.
std::vector<VarPlace> variables_seen(Workspace& ws, const PrgFile& f, int line, int col);

// Every use of the variable that means its declaration: in its file those
// the model resolves to it; a PUBLIC's undeclared uses in every file, a
// PRIVATE's in its own file (the routines it calls see it).
struct NamePlace {
    const PrgFile* file;
    int line, col, length;
};
std::vector<NamePlace> variable_uses(Workspace& ws, const VarPlace& v);

// Whether the word names a routine: a call "NAME(" or "DO NAME".
bool names_a_routine(const TextDocument& doc, const WordAt& w);

}  // namespace vk::lsp
