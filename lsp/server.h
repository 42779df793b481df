// velkan --lsp: the language server on standard input and output.
#pragma once

#include <string>

#include "lang/run.h"

namespace vk::lsp {

struct ServerOptions {
    std::string data_dir;            // where the reference tables are looked for
    lang::ProgramSource programs;    // programs of the program table, which count as defined
    int debounce_ms = 200;           // quiet time after a change before it is checked
    std::string version;             // the program's, for serverInfo
};

// Serves one client until it sends exit or its input ends. The status is
// 0 after shutdown and exit, 1 otherwise, as the protocol asks.
int serve(int in_fd, int out_fd, const ServerOptions& options);

}  // namespace vk::lsp
