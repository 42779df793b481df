// The variables of a file as the program model declares them, in the
// server's places (lines from 0, columns in characters from 0).
#pragma once

#include <string>
#include <vector>

#include "lang/symbols.h"

namespace vk::lsp {

struct ProcInfo;

struct VarDecl {
    std::string name;       // as written
    std::string key;        // as the language tells names apart: upper case, ten letters
    std::string kind;       // LOCAL STATIC PRIVATE PUBLIC PARAMETERS MEMVAR FIELD, or parameter
    std::string statement;  // the declaring statement, trimmed (its lines, when ';' continues it)
    int line = 0, col = 0, length = 0;  // of the name
    int proc = -1;          // index in the file's procedures; -1 the whole file
    const lang::Declaration* model = nullptr;  // the model's own, for its query
};

// The model's place of a server place, and back.
inline lang::Position model_place(int line, int col) { return {line + 1, col + 1}; }

}  // namespace vk::lsp
