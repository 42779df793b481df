// The language server's work for one change and one completion in a big
// program: what an editor waits for after the debounce.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "lsp/features.h"
#include "lsp/json_rpc.h"
#include "lsp/reference.h"
#include "lsp/workspace.h"
#include "core/runtime.h"
#include "terminal/terminal_stream.h"

namespace {

// 10,000 lines of procedures as programs have them: declarations, loops,
// conditions, calls of built-ins and of each other, comments.
std::string big_program() {
    std::string s;
    for (int i = 0; i < 1000; ++i) {
        std::string n = std::to_string(i);
        s += "* Works out the figure of step " + n + ".\n";
        s += "FUNCTION STEP" + n + "(amount, rate)\n";
        s += "   LOCAL total := amount * rate\n";
        s += "   IF total > 100 .AND. !EMPTY(rate)\n";
        s += "      total := ROUND(total / 2, 2) + LEN(SUBSTR(\"abcdef\", 2, 3))\n";
        s += "   ENDIF\n";
        s += "   DO WHILE total < 10\n";
        s += "      total := STEP" + std::to_string((i + 1) % 1000) + "(total, 1) + 1\n";
        s += "   ENDDO\n";
        s += "RETURN total\n";
    }
    return s;
}

struct BigFile {
    std::string dir;
    vk::Runtime rt{std::make_unique<vk::StreamTerminal>(-1), std::make_unique<vk::SystemClock>()};
    vk::RuntimeScope scope{rt};
    vk::lsp::Workspace ws;
    vk::lsp::Reference ref = vk::lsp::Reference::shipped();
    vk::lsp::PrgFile* file;
    BigFile() {
        char tmpl[] = "/tmp/velkan-lsp-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        std::string text = big_program();
        std::ofstream(dir + "/BIG.PRG") << text;
        file = &ws.open(dir + "/BIG.PRG", text, 1);
    }
    ~BigFile() {
        unlink((dir + "/BIG.PRG").c_str());
        rmdir(dir.c_str());
    }
};

// One character typed in the middle of the file, or taken out again, and
// the diagnostics of the whole file worked out and framed for the wire.
void BM_DiagnosticsAfterOneCharChange(benchmark::State& state) {
    BigFile big;
    vk::lsp::Position mid{5002, 10};
    bool typed = false;
    std::size_t count = 0;
    for (auto _ : state) {
        if (typed) big.file->edit().replace({mid, {mid.line, mid.character + 1}}, "");
        else big.file->edit().replace({mid, mid}, "x");
        typed = !typed;
        vk::lsp::json d = vk::lsp::diagnostics(big.rt, *big.file, big.ws, nullptr);
        count = d.size();
        benchmark::DoNotOptimize(vk::lsp::frame(d));
    }
    state.counters["lines"] = big.file->doc().line_count();
    state.counters["diagnostics"] = static_cast<double>(count);
}
BENCHMARK(BM_DiagnosticsAfterOneCharChange)->Unit(benchmark::kMillisecond);

// "SUBS" typed on a line of its own in the middle of the file and
// completed: each time one character more or less before it (the change the
// editor sends first, taken in), then the completion, framed for the wire.
void BM_CompletionAfterOneCharChange(benchmark::State& state) {
    BigFile big;
    big.file->edit().replace({{5004, 0}, {5004, 0}}, "x := SUBS\n");
    vk::lsp::json warm = vk::lsp::diagnostics(big.rt, *big.file, big.ws, nullptr);  // as after the first check
    bool typed = false;
    std::size_t items = 0;
    for (auto _ : state) {
        if (typed) big.file->edit().replace({{5004, 0}, {5004, 1}}, "");
        else big.file->edit().replace({{5004, 0}, {5004, 0}}, " ");
        vk::lsp::json c = vk::lsp::completion({big.ws, big.ref}, *big.file, {5004, typed ? 9 : 10});
        typed = !typed;
        items = c["items"].size();
        benchmark::DoNotOptimize(vk::lsp::frame(c));
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_CompletionAfterOneCharChange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
