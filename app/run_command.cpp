#include "app/run_command.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "app/interactive.h"
#include "formats/dospath.h"
#include "lang/run.h"
#include "lsp/server.h"
#include "report/errdisp.h"
#include "report/error_report.h"
#include "terminal/cp437.h"
#include "terminal/terminal_stream.h"
#include "terminal/termination.h"
#include "version/version.h"
#include "workbench/stored_programs.h"

namespace velkan {

namespace {

void on_sigint(int) { vk::lang::request_cancel(); }

// A request to end is taken at the next statement, so that the run ends in
// order: its output written, its files closed.
void on_ending_signal(int sig) {
    vk::note_termination(sig);
    vk::lang::request_cancel();
}

// The page as text lines: 25 of them, trailing blanks cut; or only up to
// the last line with something on it.
void print_page(const vk::Screen& s, bool all_rows) {
    std::vector<std::string> rows;
    for (int r = 0; r < vk::kRows; ++r) {
        std::string bytes;
        for (int c = 0; c < vk::kCols; ++c) bytes += static_cast<char>(s.ch(r, c));
        std::size_t end = bytes.find_last_not_of(std::string(" \0", 2));
        bytes.resize(end == std::string::npos ? 0 : end + 1);
        for (char& ch : bytes)
            if (ch == 0) ch = ' ';
        rows.push_back(vk::cp437_to_utf8(bytes));
    }
    if (!all_rows)
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
    for (const std::string& r : rows) std::printf("%s\n", r.c_str());
}

bool readable_file(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

// FILE or FILE.PRG, as the language names programs.
std::string program_path(const std::string& file) {
    if (readable_file(file)) return file;
    for (const char* ext : {".PRG", ".prg"})
        if (readable_file(file + ext)) return file + ext;
    return "";
}

// Procedures are found in the program table too; an error that ends the
// program is kept in err.rep, as the workbench keeps its own.
// A report that is a symbolic link is left alone, which `refused` notes
// for the message after the run.
vk::lang::RunOptions run_options(bool& refused) {
    vk::lang::RunOptions options;
    options.programs = stored_programs(vk::dos::data_dir());
    options.on_error = [&refused](const vk::lang::RunResult& r) {
        refused = !vk::report_error(vk::Value(r.procedure), vk::Value(r.line), vk::Value(r.error), vk::Value(),
                                    vk::Value(), vk::Value());
    };
    return options;
}

void report(const vk::lang::RunResult& r, bool report_refused) {
    for (const vk::lang::Diagnostic& d : r.errors) std::fprintf(stderr, "%s\n", vk::lang::format_diagnostic(d).c_str());
    if (!r.message.empty()) std::fprintf(stderr, "%s\n", r.message.c_str());
    if (report_refused) std::fprintf(stderr, "velkan: %s\n", std::string(vk::kReportLinkRefused).c_str());
}

}  // namespace

int run_command(const std::string& file, const std::vector<std::string>& args, bool print_screen) {
    std::string path = program_path(file);
    if (path.empty()) {
        std::fprintf(stderr, "velkan: cannot read the program %s\n", file.c_str());
        return 2;
    }
    vk::lang::RunResult result;
    bool refused = false;
    if (!isatty(STDOUT_FILENO)) {
        // Console mode: output to standard output, keys from standard input.
        vk::SystemClock* clock = new vk::SystemClock;
        vk::Runtime rt(std::make_unique<vk::StreamTerminal>(STDIN_FILENO), std::unique_ptr<vk::Clock>(clock));
        vk::RuntimeScope scope(rt);
        // What is printed reaches standard output at once (a line is ended
        // only by the next ?), so nothing is lost however the program ends.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        // A reader that stops early (| head) ends the output, not the run.
        signal(SIGPIPE, SIG_IGN);
        rt.console().set_sink([](std::string_view t) { std::fwrite(t.data(), 1, t.size(), stdout); });
        struct sigaction sa{};
        sa.sa_handler = on_sigint;
        sigaction(SIGINT, &sa, nullptr);
        sa.sa_handler = on_ending_signal;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);
        result = vk::lang::run_program(rt, path, args, run_options(refused));
        std::fflush(stdout);
        if (print_screen) print_page(rt.screen(), true);
        std::fflush(stdout);
        report(result, refused);
        return result.status;
    }
    std::unique_ptr<vk::Screen> last;
    int status = run_interactive([&](vk::Runtime& rt) {
        result = vk::lang::run_program(rt, path, args, run_options(refused));
        last = std::make_unique<vk::Screen>(rt.screen());
    });
    // The terminal is given back: what the program left on the screen is
    // printed, so it stays in view.
    if (last) print_page(*last, print_screen);
    report(result, refused);
    return status != 0 ? status : result.status;
}

int check_command(const std::vector<std::string>& files) {
    vk::SystemClock* clock = new vk::SystemClock;
    vk::Runtime rt(std::make_unique<vk::StreamTerminal>(-1), std::unique_ptr<vk::Clock>(clock));
    vk::RuntimeScope scope(rt);
    // The programs' trees are left to the end of the process, which gives
    // their memory back at once; taking them apart node by node would cost
    // a good part of the check's time.
    static auto* parsed = new std::vector<std::shared_ptr<vk::lang::Program>>;
    std::vector<vk::lang::Diagnostic> found =
        vk::lang::check_files(rt, files, stored_programs(vk::dos::data_dir()), parsed);
    bool error = false;
    for (const vk::lang::Diagnostic& d : found) {
        std::printf("%s\n", vk::lang::format_diagnostic(d).c_str());
        error = error || !d.warning;
    }
    return error ? 1 : 0;
}

int lsp_command() {
    // A client that goes away mid-write must not kill the server unheard.
    signal(SIGPIPE, SIG_IGN);
    vk::lsp::ServerOptions options;
    options.data_dir = vk::dos::data_dir();
    options.programs = stored_programs(options.data_dir);
    options.version = VELKAN_VERSION;
    return vk::lsp::serve(STDIN_FILENO, STDOUT_FILENO, options);
}

}  // namespace velkan
