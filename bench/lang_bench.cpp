// The language against python3: the same programs (a million turns of a
// loop over LOCALs, the same over PRIVATEs, a recursive FIB(25), appends
// of one character to a text) run by VELKAN in process and by python3 as a
// child, side by side.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "lang/run.h"
#include "terminal/clock.h"
#include "terminal/terminal_headless.h"

namespace {

const std::string kDir = VELKAN_BENCH_LANG_DIR;

void velkan_program(benchmark::State& state, const char* file, const std::vector<std::string>& args = {}) {
    for (auto _ : state) {
        vk::TestClock* clock = new vk::TestClock;
        vk::Runtime rt(std::make_unique<vk::HeadlessTerminal>(*clock), std::unique_ptr<vk::Clock>(clock));
        vk::RuntimeScope scope(rt);
        std::string out;
        rt.console().set_sink([&](std::string_view s) { out += s; });
        vk::lang::RunResult r = vk::lang::run_program(rt, kDir + "/" + file, args);
        if (r.status != 0) state.SkipWithError(("the program failed: " + r.message).c_str());
        benchmark::DoNotOptimize(out);
    }
}

// python3 as a child that times the program itself, without its own
// start-up (VELKAN's figure has none either: it runs in this process, its
// parse included), and reports the seconds on its standard output.
const char* kTimer =
    "import io, runpy, sys, time\n"
    "sys.argv = sys.argv[1:]\n"
    "out = sys.stdout; sys.stdout = io.StringIO(); t = time.perf_counter()\n"
    "runpy.run_path(sys.argv[0], run_name='__main__')\n"
    "t = time.perf_counter() - t; sys.stdout = out; print(t)\n";

void python_program(benchmark::State& state, const char* file, const std::string& arg = "") {
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            std::string path = kDir + "/" + file;
            if (arg.empty()) execlp("python3", "python3", "-c", kTimer, path.c_str(), static_cast<char*>(nullptr));
            else execlp("python3", "python3", "-c", kTimer, path.c_str(), arg.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string text;
        char buf[64];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
            state.SkipWithError("python3 is missing or failed");
            break;
        }
        state.SetIterationTime(std::strtod(text.c_str(), nullptr));
    }
}

void BM_Velkan_LoopLocals(benchmark::State& s) { velkan_program(s, "LOOPLOC.PRG"); }
void BM_Python_LoopLocals(benchmark::State& s) { python_program(s, "loop_local.py"); }
void BM_Velkan_LoopPrivates(benchmark::State& s) { velkan_program(s, "LOOPPRIV.PRG"); }
void BM_Python_LoopGlobals(benchmark::State& s) { python_program(s, "loop_global.py"); }
void BM_Velkan_Fib25(benchmark::State& s) { velkan_program(s, "FIB.PRG"); }
void BM_Python_Fib25(benchmark::State& s) { python_program(s, "fib.py"); }
// The count of appends is the benchmark's argument: its time should grow
// with it, not with its square.
void BM_Velkan_Append(benchmark::State& s) { velkan_program(s, "APPEND.PRG", {std::to_string(s.range(0))}); }
void BM_Python_Append(benchmark::State& s) { python_program(s, "append.py", std::to_string(s.range(0))); }

}  // namespace

BENCHMARK(BM_Velkan_LoopLocals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Python_LoopLocals)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Velkan_LoopPrivates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Python_LoopGlobals)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Velkan_Fib25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Python_Fib25)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Velkan_Append)->Unit(benchmark::kMillisecond)->Arg(200000)->Arg(400000);
BENCHMARK(BM_Python_Append)->Unit(benchmark::kMillisecond)->UseManualTime()->Arg(200000)->Arg(400000);

BENCHMARK_MAIN();
