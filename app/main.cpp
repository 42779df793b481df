// velkan: the command line, the choice of terminal and the one run time.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return velkan::run_command_line(args);
}
