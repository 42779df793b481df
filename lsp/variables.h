// The variables a program declares and where its names stand, read from
// the text statement by statement: LOCAL, STATIC, PRIVATE, PUBLIC,
// PARAMETERS, MEMVAR, FIELD, DECLARE and a routine's parameter list.
#pragma once

#include <string>
#include <vector>

#include "lsp/text_document.h"

namespace vk::lsp {

struct ProcInfo;

struct VarDecl {
    std::string name;       // as written
    std::string key;        // as the language tells names apart: upper case, ten letters
    std::string kind;       // LOCAL STATIC PRIVATE PUBLIC PARAMETERS MEMVAR FIELD DECLARE, or PARAMETER
    std::string statement;  // the declaring line, trimmed
    int line = 0, col = 0, length = 0;  // of the name, in characters
    int proc = -1;          // index in the file's procedures; -1 the whole file
};

// A name as it stands in a statement (not in a text or comment).
struct NameUse {
    std::string key;
    int line = 0, col = 0, length = 0;
    int proc = -1;
};

// procs as the file's facts list them (in the order of the file).
std::vector<VarDecl> declarations(const TextDocument& doc, const std::vector<ProcInfo>& procs);
std::vector<NameUse> name_uses(const TextDocument& doc, const std::vector<ProcInfo>& procs);

// The procedure a line belongs to; -1 when none does.
int proc_at(const std::vector<ProcInfo>& procs, int line);

// Whether a declaration is seen from everywhere in the file (a STATIC,
// MEMVAR or FIELD before the first routine), or from every file (PUBLIC).
bool file_wide(const VarDecl& d);

}  // namespace vk::lsp
