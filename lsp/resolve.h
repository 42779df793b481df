// Which declaration a name at a place means: the question every answer
// about a name asks (hover, definition, references, completion).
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

// The declarations a variable name on that line of the file stands for:
// the routine's own, else the file's, else the PUBLICs of every file, else
// the PRIVATEs of every file (one of which a caller made).
std::vector<VarPlace> variable_declarations(Workspace& ws, const PrgFile& f, const std::string& name, int line);

// The declarations of the file seen from a line (for completion): the
// routine's, the file's, and the PUBLICs of every file; one per name.
std::vector<VarPlace> variables_seen(Workspace& ws, const PrgFile& f, int line);

// Whether the word names a routine: a call "NAME(" or "DO NAME".
bool names_a_routine(const TextDocument& doc, const WordAt& w);

}  // namespace vk::lsp
