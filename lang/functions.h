// The functions that belong to running a program: ERRORLEVEL, ERRORBLOCK,
// BREAK, PCOUNT, SETCANCEL, QOUT, OUTSTD ..., and the default error
// handlers, which end the program with its file and line.
#pragma once

#include "core/procedures.h"

namespace vk::lang {

class Interpreter;

void register_program_functions(Interpreter& in, Procedures& procs);

// The message of an error as the program's end reports it:
// "type mismatch ("a" + 1) in MAIN", "undefined identifier X in MAIN",
// "open error (USE) NOSUCH.DBF in MAIN".
std::string error_message(const std::string& info, const std::string& model, const Args& operands,
                          const std::string& procedure);

}  // namespace vk::lang
