// velkan --run and velkan --check: programs run and checked from the
// command line, in console mode when standard output is not a terminal.
#pragma once

#include <string>
#include <vector>

namespace velkan {

// --run [--screen] FILE [ARG...]
int run_command(const std::string& file, const std::vector<std::string>& args, bool print_screen);
// --check FILE...
int check_command(const std::vector<std::string>& files);
// --lsp
int lsp_command();

}  // namespace velkan
