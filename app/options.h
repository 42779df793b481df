// The command line read into what it asks for, with getopt_long: options in
// any order, "--" ends them, and a mistake is found before anything runs.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace velkan {

struct Options {
    enum class Mode { Edit, Init, Run, Check, Keytest, Lsp, Help, Version };
    Mode mode = Mode::Edit;
    bool force = false;        // --init: make the reference tables anew
    bool screen = false;       // --run: print the screen page at the end
    bool from_editor = false;  // --run: the editor's own run of Alt-R
    // What is left once the options are taken out: the program name, the
    // data directory, the program file and its arguments, or the files.
    std::vector<std::string> operands;
};

// A usage mistake, worded for "velkan: ..." (exit status 2).
struct UsageError {
    std::string message;
};

std::variant<Options, UsageError> parse_options(const std::vector<std::string>& args);

}  // namespace velkan
