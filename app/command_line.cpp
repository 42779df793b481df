#include "app/command_line.h"

#include <cstdio>

#include "app/interactive.h"
#include "app/keytest.h"

namespace velkan {

namespace {

const char* kUsage =
    "Usage: velkan [OPTION]... [NAME[.PRG]]\n"
    "A full-screen workbench for writing xBase program source.\n"
    "\n"
    "NAME is the program to edit; it is looked up in the program table and\n"
    "created or imported from NAME.PRG of the current directory when new.\n"
    "\n"
    "      --keytest  show the inkey code and the bytes of every key pressed\n"
    "                 (Esc twice ends); for keys that do not work in a terminal\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n";

}  // namespace

int run_command_line(const std::vector<std::string>& args) {
    std::vector<std::string> names;
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version" || a == "-V") {
            std::printf("velkan %s\n", VELKAN_VERSION);
            return 0;
        }
        if (a == "--keytest") return run_interactive(keytest);
        if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "velkan: unknown option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
        names.push_back(a);
    }
    std::fputs("velkan: the workbench is not built yet; only --help, --version and --keytest work\n", stderr);
    return 1;
}

}  // namespace velkan
