/*
 * Turns the arguments into one action and an exit status. parse_options picks the mode and refuses
 * bad combinations before anything runs, so run_command_line can rely on the operand counts it
 * checked. Output that was asked for goes to standard output and complaints to standard error,
 * with status 2 for a usage mistake. Editing and the key test run on the real terminal through
 * run_interactive, while --init makes do with a headless one.
 */
#include "app/command_line.h"

#include <cstdio>
#include <optional>
#include <variant>

#include "app/interactive.h"
#include "app/keytest.h"
#include "app/options.h"
#include "app/editor_run.h"
#include "app/run_command.h"
#include "formats/dospath.h"
#include "core/errors.h"
#include "terminal/terminal_headless.h"
#include "version/version.h"
#include "workbench/data_init.h"
#include "workbench/program_name.h"
#include "workbench/velkan.h"

namespace velkan {

namespace {

// Written with fputs and not as a printf format, so a percent sign added here needs no doubling.
// The options themselves are parsed from kLongOptions in app/options.cpp, so a new one has to be
// added in both places.
const char* kUsage =
    "Usage: velkan [OPTION]... [NAME[.PRG]]\n"
    "  or:  velkan --init [--force] [DIR]\n"
    "  or:  velkan --run [--screen] FILE[.PRG] [ARG]...\n"
    "  or:  velkan --check FILE...\n"
    "  or:  velkan --lsp\n"
    "A full-screen workbench for writing xBase program source.\n"
    "\n"
    "NAME is the program to edit; it is looked up in the program table and\n"
    "created or imported from NAME.PRG of the current directory when new.\n"
    "A path (src/NAME.PRG) names the program NAME whose file lives there.\n"
    "\n"
    "      --init [DIR]  make a data directory (default: the one VELKAN uses)\n"
    "                 with the reference tables and an empty program table\n"
    "      --force    with --init: make the reference tables and the indexes\n"
    "                 anew where they exist; the program table is kept\n"
    "      --run [--screen] FILE[.PRG] [ARG]...\n"
    "                 run the program, ARGs as its parameters; without a\n"
    "                 terminal on standard output its console output goes there\n"
    "      --screen   with --run: print the screen page (25 lines) at the end\n"
    "      --from-editor  with --run: the run of the editor's Alt-R (the text\n"
    "                 comes on descriptor 4, the outcome goes to descriptor 3)\n"
    "      --check FILE...  report every error of the programs, one a line, as\n"
    "                 FILE:LINE:COL: error: message\n"
    "      --lsp      serve the Language Server Protocol on standard input and\n"
    "                 output, for editors (neovim, Vim, VS Code, Emacs)\n"
    "      --keytest  show the inkey code and the bytes of every key pressed\n"
    "                 (Esc twice ends); for keys that do not work in a terminal\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Options may come in any order; \"--\" ends them, so that a name or a\n"
    "program's argument may begin with \"-\".\n"
    "\n"
    "Environment: VELKAN_HOME names the data directory (else\n"
    "$XDG_DATA_HOME/velkan, else ~/.local/share/velkan); NO_COLOR selects the\n"
    "monochrome colours; ESCDELAY the wait (ms) that tells Esc from a key's\n"
    "sequence; VELKAN_PRINTER the printer, a device or |command (default\n"
    "/dev/lp0 when it can be written, else lp -o raw when lp is installed);\n"
    "VELKAN_ANIMATE=0 shows boxes at once, without growing or wiping them;\n"
    "VELKAN_ENCODING (utf-8 or cp437) the encoding of a file written anew.\n";

// Bad usage: what is wrong and where to read more, status 2.
int usage_error(const std::string& what) {
    // what may quote the user's own words, so it is passed as an argument and not as the format.
    std::fprintf(stderr, "velkan: %s\nTry 'velkan --help' for more information.\n", what.c_str());
    return 2;
}

// velkan --init [DIR] [--force]: needs no terminal.
int run_init(const std::string& dir, bool force) {
    // The terminal is built from *clock while the run time takes ownership of the same object. The
    // order in which the two arguments are evaluated is not fixed, so a plain pointer is used,
    // which stays valid either way.
    vk::SystemClock* clock = new vk::SystemClock;
    vk::Runtime rt(std::make_unique<vk::HeadlessTerminal>(*clock), std::unique_ptr<vk::Clock>(clock));
    // Declared after rt, so the scope is left before the run time is destroyed.
    vk::RuntimeScope scope(rt);
    try {
        // An empty dir stands for no operand and selects the default data directory.
        InitResult r = init_data_dir(dir.empty() ? vk::dos::data_dir() : dir, force);
        std::fprintf(r.status == 0 ? stdout : stderr, "%s\n", r.message.c_str());
        return r.status;
    } catch (const vk::QuitSignal& q) {
        // A quit during the work counts as failure: the status is 1 whatever the signal carries,
        // unlike in run_interactive, which passes q.status on.
        std::fprintf(stderr, "%s\n", q.message.empty() ? "velkan: --init failed" : q.message.c_str());
        return 1;
    }
}

}  // namespace

int run_command_line(const std::vector<std::string>& args) {
    std::variant<Options, UsageError> parsed = parse_options(args);
    if (const UsageError* e = std::get_if<UsageError>(&parsed)) return usage_error(e->message);
    const Options& o = std::get<Options>(parsed);
    const std::vector<std::string>& operands = o.operands;
    // Every mode but Edit returns from inside the switch, so what follows it belongs to the editor
    // alone.
    switch (o.mode) {
        case Options::Mode::Help: std::fputs(kUsage, stdout); return 0;
        case Options::Mode::Version: std::printf("velkan %s\n", VELKAN_VERSION); return 0;
        case Options::Mode::Keytest: return run_interactive(keytest);
        case Options::Mode::Lsp: return lsp_command();
        case Options::Mode::Init: return run_init(operands.empty() ? "" : operands[0], o.force);
        case Options::Mode::Check: return check_command(operands);
        case Options::Mode::Run:
            // operands[0] exists because combination_error refuses --run without a program file;
            // with --from-editor it refuses further arguments too.
            if (o.from_editor) return editor_run_command(operands[0]);
            // For velkan --run A x y the operands are A, x, y: A is the file, and x and y become
            // the program's parameters.
            return run_command(operands[0], std::vector<std::string>(operands.begin() + 1, operands.end()), o.screen);
        case Options::Mode::Edit: break;
    }
    // Stays without a value when no operand was given, so that VELKAN can tell no name from an
    // empty one.
    std::optional<std::string> name;
    if (!operands.empty()) {
        std::string error;
        // Checked before the terminal is taken, so a refusal is an ordinary line on standard
        // error. The wording comes from program_argument and is printed as it stands, without the
        // prefix and hint of usage_error.
        if (!program_argument(operands[0], error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        name = operands[0];
    }
    // The body is called before run_interactive returns, so name may be captured by reference.
    return run_interactive([&](vk::Runtime&) {
        register_workbench();
        VELKAN(name);
    });
}

}  // namespace velkan
