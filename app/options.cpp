/*
 * Reads the arguments into an Options, or into a UsageError for the first mistake found; it prints
 * nothing itself. The loop in parse_options gathers flags and one mode, the words left over become
 * operands, and combination_error then judges the whole, since options may come in any order.
 * getopt_long keeps its state in globals, so two calls must not overlap.
 */
#include "app/options.h"

#include <getopt.h>

#include <optional>

namespace velkan {

namespace {

// Long options without a short form get codes past every character.
enum : int { kInit = 256, kForce, kRun, kScreen, kFromEditor, kCheck, kKeytest, kLsp };

// The null flag pointers make getopt_long return the last column, which the switch in
// parse_options tests. The row of zeros ends the table and has to stay last.
const option kLongOptions[] = {
    {"init", no_argument, nullptr, kInit},
    {"force", no_argument, nullptr, kForce},
    {"run", no_argument, nullptr, kRun},
    {"screen", no_argument, nullptr, kScreen},
    {"from-editor", no_argument, nullptr, kFromEditor},
    {"check", no_argument, nullptr, kCheck},
    {"keytest", no_argument, nullptr, kKeytest},
    {"lsp", no_argument, nullptr, kLsp},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

const char* name_of(int code) {
    // The closing row has a null name, which the test on o.name keeps from being returned.
    for (const option& o : kLongOptions)
        if (o.name && o.val == code) return o.name;
    return "";
}

std::string mode_option(Options::Mode m) {
    switch (m) {
        case Options::Mode::Init: return "--init";
        case Options::Mode::Run: return "--run";
        case Options::Mode::Check: return "--check";
        case Options::Mode::Keytest: return "--keytest";
        case Options::Mode::Lsp: return "--lsp";
        default: return "";
    }
}

// What is wrong with options that each parse but do not go together.
std::optional<std::string> combination_error(const Options& o) {
    using M = Options::Mode;
    // The three flag checks come before the operand counts, so velkan --force A B complains about
    // --force and not about two names.
    if (o.force && o.mode != M::Init) return "--force goes with --init";
    if (o.screen && o.mode != M::Run) return "--screen goes with --run";
    if (o.from_editor && o.mode != M::Run) return "--from-editor goes with --run";
    switch (o.mode) {
        case M::Edit:
        case M::Init:
            // No operand is fine for both modes: the editor starts without a name and --init takes
            // the default directory. Two names give "one program name at a time, not 2".
            if (o.operands.size() > 1)
                return "one " + std::string(o.mode == M::Init ? "data directory" : "program name") +
                       " at a time, not " + std::to_string(o.operands.size());
            break;
        case M::Run:
            if (o.operands.empty()) return "--run needs a program file";
            if (o.from_editor && o.operands.size() > 1) return "--from-editor runs a program without arguments";
            break;
        case M::Check:
            if (o.operands.empty()) return "--check needs program files";
            break;
        case M::Keytest:
        case M::Lsp:
            if (!o.operands.empty()) return mode_option(o.mode) + " takes no name";
            break;
        default: break;
    }
    return std::nullopt;
}

}  // namespace

std::variant<Options, UsageError> parse_options(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    // getopt_long takes the first word for the program's name and skips it; args does not contain
    // one, so without this the first argument would be lost.
    words.push_back("velkan");
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into words, which must not grow or change from here on. getopt_long
    // reorders the pointers, not the strings.
    for (std::string& w : words) argv.push_back(w.data());
    // The closing null is not counted in argc and is left out again when the operands are copied.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    Options o;
    bool help = false, version = false;
    std::optional<Options::Mode> mode;
    auto set_mode = [&](Options::Mode m) -> std::optional<std::string> {
        // Giving the same mode twice is accepted; --run with --check is refused with both names in
        // the message.
        if (mode && *mode != m) return mode_option(*mode) + " and " + mode_option(m) + " do not go together";
        mode = m;
        return std::nullopt;
    };
    optind = 0;  // GNU: start afresh, also when called again
    opterr = 0;  // the messages are ours
    for (;;) {
        int c = getopt_long(argc, argv.data(), "hV", kLongOptions, nullptr);
        if (c == -1) break;
        std::optional<std::string> error;
        switch (c) {
            case 'h': help = true; break;
            case 'V': version = true; break;
            case kInit: error = set_mode(Options::Mode::Init); break;
            case kRun: error = set_mode(Options::Mode::Run); break;
            case kCheck: error = set_mode(Options::Mode::Check); break;
            case kKeytest: error = set_mode(Options::Mode::Keytest); break;
            case kLsp: error = set_mode(Options::Mode::Lsp); break;
            case kForce: o.force = true; break;
            case kScreen: o.screen = true; break;
            case kFromEditor: o.from_editor = true; break;
            default: {
                // optopt names a known option given a value it does not take.
                const std::string word = argv[static_cast<std::size_t>(optind) - 1];
                // With --force=1 optopt holds kForce, so the option is named as taking no value.
                // With -hx it holds 'x', and that letter alone is named. An unknown long option
                // leaves it 0, and the word is quoted whole.
                if (optopt >= kInit) error = "option '--" + std::string(name_of(optopt)) + "' takes no value";
                else if (optopt > 0 && word.rfind("--", 0) != 0) error = "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
                else error = "unknown option '" + word + "'";
            }
        }
        if (error) return UsageError{*error};
    }
    // getopt_long has moved the operands behind the options, in their order.
    o.operands.assign(argv.begin() + optind, argv.end() - 1);
    // Help outranks version and both outrank a mode; with none of them o.mode keeps its default,
    // Edit.
    if (help) o.mode = Options::Mode::Help;
    else if (version) o.mode = Options::Mode::Version;
    else if (mode) o.mode = *mode;
    // Returned before the combination check, so velkan --run --help shows the help instead of
    // asking for a program file. An unknown option has already been refused in the loop.
    if (help || version) return o;
    if (auto error = combination_error(o)) return UsageError{*error};
    return o;
}

}  // namespace velkan
