// Start-up of the workbench to its sign-on box, on a data directory with
// the shipped reference tables and a program table of 10,000 programs:
// the whole velkan process in a pseudo-terminal, and the same start-up
// in this process on a headless terminal.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "terminal/terminal_headless.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "workbench/data_init.h"
#include "version/version.h"
#include "workbench/velkan.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPrograms = 10000;
// The sign-on box's line: the program stands ready once it shows.
constexpr const char* kSignOn = "VERSION " VELKAN_VERSION_SHORT;
constexpr const char* kProgram = "P05000";  // looked up in the middle of the table

// A program text of `bytes` bytes in lines of every kind the syntax colours
// know, its first line "* BIG": what the big-text rows open.
std::string big_program_text(std::size_t bytes) {
    static const char* lines[] = {
        "PROCEDURE Totals",
        "   LOCAL nSum := 0, cName := \"customer\"  && running total",
        "   USE orders INDEX ordcust ALIAS o",
        "   DO WHILE .NOT. EOF()",
        "      nSum := nSum + o->amount * 1.25 // with the tax",
        "      @ 10, 2 SAY SUBSTR(cName, 1, 10) + STR(nSum, 12, 2) PICTURE \"@!\"",
        "      /* a comment of its own */ SKIP",
        "   ENDDO",
        "RETURN",
    };
    std::string text = "* BIG\r\n";
    for (std::size_t i = 0; text.size() < bytes; ++i) text += std::string(lines[i % std::size(lines)]) + "\r\n";
    text.resize(bytes - 2);
    return text + "\r\n";
}
constexpr std::size_t kMiB = std::size_t{1} << 20;

// The data directory, made once for every benchmark of the run, and an
// empty current directory to start in.
struct DataDir {
    std::string root, home, work;

    DataDir() {
        std::string t = (fs::temp_directory_path() / "velkan-startup-XXXXXX").string();
        if (!mkdtemp(t.data())) std::abort();
        root = t;
        home = root + "/home";
        work = root + "/work";
        fs::create_directories(work);
        setenv("VELKAN_HOME", home.c_str(), 1);

        vk::TestClock* clock = new vk::TestClock;
        vk::Runtime rt(std::make_unique<vk::HeadlessTerminal>(*clock), std::unique_ptr<vk::Clock>(clock));
        vk::RuntimeScope scope(rt);
        if (velkan::init_data_dir(home, false).status != 0) std::abort();
        vk::USE("PRG");
        char name[16], text[64];
        for (int i = 1; i <= kPrograms; ++i) {
            std::snprintf(name, sizeof name, "P%05d", i);
            std::snprintf(text, sizeof text, "* %s\r\nCLEAR\r\n? \"program %d\"\r\nRETURN\r\n", name, i);
            vk::APPEND_BLANK();
            vk::REPLACE("PRGNAME", vk::Value(name));
            vk::REPLACE("PRGDES", vk::Value("a program of the start-up bench"));
            vk::REPLACE("PRG", vk::Value::memo(text));
            vk::REPLACE("HOLDVAR", vk::Value::memo(""));
            vk::REPLACE("VN", vk::Value(0));
        }
        for (std::size_t mib : {4, 16}) {
            std::string big = "BIG" + std::to_string(mib);
            vk::APPEND_BLANK();
            vk::REPLACE("PRGNAME", vk::Value(big));
            vk::REPLACE("PRGDES", vk::Value("a big program of the start-up bench"));
            vk::REPLACE("PRG", vk::Value::memo(big_program_text(mib * kMiB)));
            vk::REPLACE("HOLDVAR", vk::Value::memo(""));
            vk::REPLACE("VN", vk::Value(0));
        }
        vk::USE();
        // The index files as the first start leaves them.
        for (auto [table, index, key] : {std::tuple{"COMAND", "COMAND", "comand+code"},
                                         std::tuple{"FUNCT", "FUNCT", "comand+code"},
                                         std::tuple{"PRG", "PRGM", "prgname"}}) {
            vk::USE(table);
            vk::INDEX_ON(key, index);
            vk::USE();
        }
    }
    ~DataDir() { fs::remove_all(root); }
};

DataDir& data_dir() {
    static DataDir d;
    return d;
}

// The CPU time a process has had so far (the kernel's count in
// nanoseconds, not its clock ticks): what it cost, whatever the machine's
// load made it wait.
double cpu_seconds_of(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
    if (!f) return -1;
    unsigned long long ns = 0;
    int got = std::fscanf(f, "%llu", &ns);
    std::fclose(f);
    return got == 1 ? static_cast<double>(ns) / 1e9 : -1;
}

// Forks a child on a new 80x25 pseudo-terminal; master is the other end.
pid_t fork_on_pty(int& master) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) std::abort();
    return pid;
}

struct ProcessRun {
    double to_first_frame = -1;  // seconds until the screen of the sign-on box began to show
    double to_sign_on = -1;      // seconds until its text showed
    double to_editable = -1;     // seconds until the editor showed its text, a key pressed at the sign-on
    double cpu_to_editable = -1; // the CPU time it had by then
    long max_rss_kb = 0;
};

enum class Until { SignOn, EditableText };

// Starts velkan in an 80x25 pseudo-terminal and reads what it draws until
// the sign-on text appears, or, with a key pressed at once at the sign-on,
// until the editor's status line shows; then ends it and takes its peak
// memory. animate false starts it with VELKAN_ANIMATE=0.
ProcessRun run_velkan(const DataDir& d, Until until = Until::SignOn, bool animate = true,
                      const std::string& program = kProgram) {
    int master = -1;
    Clock::time_point start = Clock::now();
    pid_t pid = fork_on_pty(master);
    if (pid == 0) {
        if (chdir(d.work.c_str()) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        unsetenv("NO_COLOR");
        if (animate)
            unsetenv("VELKAN_ANIMATE");
        else
            setenv("VELKAN_ANIMATE", "0", 1);
        execl(VELKAN_EXE, "velkan", program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ProcessRun run;
    std::string seen;
    std::size_t after_key = std::string::npos;  // where the bytes drawn after the key begin
    char buf[65536];
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    auto done = [&] { return until == Until::SignOn ? run.to_sign_on >= 0 : run.to_editable >= 0; };
    while (!done() && seconds() < 10) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
        // The sign-on screen is filled with the medium shade U+2592.
        if (run.to_first_frame < 0 && seen.find("\xE2\x96\x92") != std::string::npos) run.to_first_frame = seconds();
        if (run.to_sign_on < 0 && seen.find(kSignOn) != std::string::npos) {
            run.to_sign_on = seconds();
            if (until == Until::EditableText) {
                after_key = seen.size();
                if (write(master, " ", 1) != 1) break;
            }
        }
        if (after_key != std::string::npos && seen.find("Col:", after_key) != std::string::npos) {
            run.to_editable = seconds();
            run.cpu_to_editable = cpu_seconds_of(pid);
        }
    }
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    // Drain the pty so the process is never blocked writing while it ends.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 10) > 0 && read(master, buf, sizeof buf) <= 0) {
            wait4(pid, &status, 0, &usage);
            break;
        }
    }
    close(master);
    run.max_rss_kb = usage.ru_maxrss;
    return run;
}

void BM_ProcessStartToSignOn(benchmark::State& state) {
    DataDir& d = data_dir();
    run_velkan(d);  // warm the file cache
    double first_frame = 0, rss = 0;
    for (auto _ : state) {
        ProcessRun r = run_velkan(d);
        if (r.to_sign_on < 0) {
            state.SkipWithError("the sign-on box did not appear");
            return;
        }
        state.SetIterationTime(r.to_sign_on);
        first_frame += r.to_first_frame;
        rss = std::max(rss, static_cast<double>(r.max_rss_kb));
    }
    state.counters["first_frame_ms"] = first_frame * 1000 / static_cast<double>(state.iterations());
    state.counters["max_rss_MB"] = rss / 1024;
}
BENCHMARK(BM_ProcessStartToSignOn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// From `velkan NAME` to the editor's text, the sign-on box answered as soon
// as its text shows: the box's growth, its wipe and the editor window's
// growth, with animations (argument 1) or with VELKAN_ANIMATE=0 (0).
void BM_ProcessStartToEditableText(benchmark::State& state) {
    DataDir& d = data_dir();
    const bool animate = state.range(0) != 0;
    run_velkan(d, Until::EditableText, animate);  // warm the file cache
    double sign_on = 0, cpu = 0;
    for (auto _ : state) {
        ProcessRun r = run_velkan(d, Until::EditableText, animate);
        if (r.to_editable < 0) {
            state.SkipWithError("the editor did not show its text");
            return;
        }
        state.SetIterationTime(r.to_editable);
        sign_on += r.to_sign_on;
        cpu += r.cpu_to_editable;
    }
    state.counters["sign_on_ms"] = sign_on * 1000 / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ProcessStartToEditableText)->ArgName("animate")->Arg(1)->Arg(0)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(20);

// The same with a program of 4 or 16 MiB (the argument), without
// animations: the time to open a big text, beside vim's below.
void BM_ProcessStartToBigText(benchmark::State& state) {
    DataDir& d = data_dir();
    const std::string program = "BIG" + std::to_string(state.range(0));
    run_velkan(d, Until::EditableText, false, program);  // warm the file cache
    double cpu = 0, rss = 0;
    for (auto _ : state) {
        ProcessRun r = run_velkan(d, Until::EditableText, false, program);
        if (r.to_editable < 0) {
            state.SkipWithError("the editor did not show its text");
            return;
        }
        state.SetIterationTime(r.to_editable);
        cpu += r.cpu_to_editable;
        rss = std::max(rss, static_cast<double>(r.max_rss_kb));
    }
    state.counters["cpu_ms"] = cpu * 1000 / static_cast<double>(state.iterations());
    state.counters["max_rss_MB"] = rss / 1024;
}
BENCHMARK(BM_ProcessStartToBigText)->ArgName("MiB")->Arg(4)->Arg(16)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(10);

struct Shown {
    double seconds = -1;  // until the text showed; -1: it never did
    double cpu = -1;      // the CPU time the program had by then
};

// Starts a program in an 80x25 pseudo-terminal and reads until it has
// shown the text.
Shown until_shown(const std::vector<std::string>& argv, const std::string& text) {
    int master = -1;
    Clock::time_point start = Clock::now();
    pid_t pid = fork_on_pty(master);
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    std::string seen;
    char buf[65536];
    Shown shown;
    while (shown.seconds < 0 && std::chrono::duration<double>(Clock::now() - start).count() < 10) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
        if (seen.find(text) != std::string::npos) {
            shown.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            shown.cpu = cpu_seconds_of(pid);
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return shown;
}

// Each iteration starts the program and takes the time until it shows the
// text; the counter cpu_ms is its CPU time by then.
void time_until_shown(benchmark::State& state, const std::vector<std::string>& argv, const std::string& text) {
    double cpu = 0;
    for (auto _ : state) {
        Shown shown = until_shown(argv, text);
        if (shown.seconds < 0) {
            state.SkipWithError((argv[0] + " did not show its text").c_str());
            return;
        }
        state.SetIterationTime(shown.seconds);
        cpu += shown.cpu;
    }
    state.counters["cpu_ms"] = cpu * 1000 / static_cast<double>(state.iterations());
}

// vim -u NONE on a 64 KB program in the same kind of pseudo-terminal, until
// the file's first line shows: the editor VELKAN is compared with.
void BM_VimStartToText(benchmark::State& state) {
    if (std::system("command -v vim >/dev/null 2>&1") != 0) {
        state.SkipWithError("vim is not installed");
        return;
    }
    DataDir& d = data_dir();
    const std::string file = d.root + "/BIG.PRG";
    {
        std::string text;
        for (int n = 1; text.size() < 64 * 1024; ++n)
            text += "PROCEDURE P" + std::to_string(n) + "\r\n   ? 'line " + std::to_string(n) + "'\r\nRETURN\r\n\r\n";
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    time_until_shown(state, {"vim", "-u", "NONE", "-n", file}, "PROCEDURE P1");
}
BENCHMARK(BM_VimStartToText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// vim -u NONE on the same 4 or 16 MiB text as a file, until its first line
// shows.
void BM_VimStartToBigText(benchmark::State& state) {
    if (std::system("command -v vim >/dev/null 2>&1") != 0) {
        state.SkipWithError("vim is not installed");
        return;
    }
    DataDir& d = data_dir();
    const std::string file = d.root + "/BIG" + std::to_string(state.range(0)) + ".PRG";
    {
        std::string text = big_program_text(static_cast<std::size_t>(state.range(0)) * kMiB);
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    until_shown({"vim", "-u", "NONE", "-n", file}, "* BIG");  // warm the file cache
    time_until_shown(state, {"vim", "-u", "NONE", "-n", file}, "* BIG");
}
BENCHMARK(BM_VimStartToBigText)->ArgName("MiB")->Arg(4)->Arg(16)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(10);

// The least any program takes to show a text in the same kind of
// pseudo-terminal from this process: printf, a small C program. What
// VELKAN takes beyond it is its own start-up.
void BM_SmallestProgramToText(benchmark::State& state) {
    data_dir();  // the same process size to fork from as the other runs
    time_until_shown(state, {"printf", kSignOn}, kSignOn);
}
BENCHMARK(BM_SmallestProgramToText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

struct SignOnReached {};

// VELKAN up to its first wait for a key, the sign-on box, with the clock's
// waits taking no time: the share of start-up that is our own work.
void BM_InProcessStartToSignOn(benchmark::State& state) {
    DataDir& d = data_dir();
    std::string here = fs::current_path().string();
    fs::current_path(d.work);
    double waited = 0;
    for (auto _ : state) {
        vk::TestClock* clock = new vk::TestClock;
        auto terminal = std::make_unique<vk::HeadlessTerminal>(*clock);
        terminal->then([clock, &waited] {
            waited += clock->seconds();
            throw SignOnReached{};
        });
        vk::Runtime rt(std::move(terminal), std::unique_ptr<vk::Clock>(clock));
        vk::RuntimeScope scope(rt);
        velkan::register_workbench();
        try {
            velkan::VELKAN(std::string(kProgram));
            state.SkipWithError("VELKAN ended without waiting for a key");
        } catch (const SignOnReached&) {
        }
    }
    fs::current_path(here);
    // What the animations would have waited on a real clock.
    state.counters["waits_ms"] = waited * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InProcessStartToSignOn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
