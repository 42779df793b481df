// velkan: the command line, the choice of terminal and the one run time.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"

int main(int argc, char** argv) {
    // Over a file-size limit a write fails (and is reported) rather than
    // killing the program with the text unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    return velkan::run_command_line(args);
}
