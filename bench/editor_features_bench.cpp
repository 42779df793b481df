// The editor's own keys on large texts: a key typed with syntax colours on
// (and the undo history kept), find, and undo of a big paste.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "data/reference_source.h"
#include "data/shipped_data.h"
#include "editor/find_text.h"
#include "editor/syntax_colours.h"
#include "ui/edit/document.h"
#include "ui/edit/history.h"
#include "ui/memoedit.h"
#include "core/runtime.h"
#include "terminal/terminal_headless.h"

namespace {

constexpr std::size_t kMiB = 1 << 20;
constexpr int kKeys = 1000;

// Program lines of every kind the colours know, 1 MiB unless a size is given.
std::string program_text(std::size_t size = kMiB) {
    static const char* lines[] = {
        "* Totals of the day, by customer",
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
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i) text += std::string(lines[i % std::size(lines)]) + "\r\n";
    text.resize(size);
    return text;
}

velkan::SyntaxWords shipped_words() {
    velkan::SyntaxWords words;
    for (const velkan::RefEntry& e : velkan::parse_ref(std::string(velkan::shipped::commands())).entries)
        if (e.code != "PRC") words.add_command(e.name, e.syntax);
    for (const velkan::RefEntry& e : velkan::parse_ref(std::string(velkan::shipped::functions())).entries)
        if (e.code != "UDF") words.add_function(e.name);
    return words;
}

// The workbench's program editor over the 1 MiB text on a headless
// terminal, colours on, its cursor in the middle of the text.
struct ProgramEditor {
    velkan::SyntaxPainter painter{shipped_words(), velkan::syntax_scheme(vk::Value(velkan::kSyntaxColours))};
    vk::TestClock* clock = new vk::TestClock;
    vk::HeadlessTerminal* term;
    vk::Runtime rt;
    vk::RuntimeScope scope{rt};
    vk::MemoeditOptions o;

    explicit ProgramEditor(const std::string& text)
        : rt(make_terminal(*clock, term), std::unique_ptr<vk::Clock>(clock)) {
        rt.settings().insert_mode = true;
        rt.colour().set("N/BG,GR+/B");
        o.text = text;
        o.top = 2, o.left = 1, o.bottom = 22, o.right = 77;
        o.line_length = 120;
        o.tab_size = 3;
        o.start_line = static_cast<int>(std::count(text.begin(), text.end(), '\n') / 2);
        o.start_col = 10;
        o.painter = &painter;
    }
    static std::unique_ptr<vk::HeadlessTerminal> make_terminal(vk::TestClock& clock, vk::HeadlessTerminal*& term) {
        auto t = std::make_unique<vk::HeadlessTerminal>(clock, true);
        term = t.get();
        return t;
    }
};

// The typed text's characters in a result, less the soft breaks the
// editor made where a typed line grew past the line length.
std::size_t without_soft_breaks_size(const std::string& result) {
    std::size_t soft = 0;
    for (std::size_t at = 0; (at = result.find("\x8d\n", at)) != std::string::npos; at += 2) ++soft;
    return result.size() - 2 * soft;
}

// One editor call per iteration over the keys `queue` hands it, each with
// a history of its own, ended by Ctrl-W; the result must hold the text and
// every typed byte (less the editor's soft breaks).
template <class Queue>
void time_editor_calls(benchmark::State& state, ProgramEditor& ed, std::size_t expected_size, Queue queue) {
    for (auto _ : state) {
        state.PauseTiming();
        vk::edit::History history;
        ed.o.history = &history;
        queue();
        ed.term->key(23);  // Ctrl-W
        state.ResumeTiming();
        std::string result = vk::memoedit(ed.o);
        benchmark::DoNotOptimize(result.data());
        state.PauseTiming();
        if (without_soft_breaks_size(result) != expected_size) {
            state.SkipWithError("the typed keys did not all arrive");
            break;
        }
        state.ResumeTiming();
    }
}

// A thousand characters typed in the middle of the text (1 MiB, or the
// size in KiB the first argument gives), through the whole key loop,
// colours drawn and every step kept for undo. With a second argument of 0
// no key is typed: the call's cost of its own (the text into lines, the
// first drawing, the text joined again), which the difference leaves out
// of a key's.
void BM_KeyWithColoursIn1MiB(benchmark::State& state) {
    const std::string text = program_text(state.range(0) > 0 ? static_cast<std::size_t>(state.range(0)) << 10 : kMiB);
    const int keys = state.range(1) >= 0 ? static_cast<int>(state.range(1)) : kKeys;
    ProgramEditor ed(text);
    const std::string typed = "x = \"typed\" + 12 ";
    time_editor_calls(state, ed, text.size() + static_cast<std::size_t>(keys), [&] {
        for (int i = 0; i < keys; ++i) ed.term->key(static_cast<unsigned char>(typed[i % typed.size()]));
    });
    if (keys > 0)
        state.counters["per_key"] = benchmark::Counter(
            static_cast<double>(keys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeyWithColoursIn1MiB)->Unit(benchmark::kMillisecond)->ArgNames({"KiB", "keys"})
    ->Args({0, -1})->Args({64, 0})->Args({64, -1})->Args({64, 2000})->Args({4096, 0})->Args({4096, -1})
    ->Args({4096, 2000})->Args({16384, 0})->Args({16384, -1})->Args({16384, 2000});

// A paste of 10,000 characters (lines of 60, each ended by a line break)
// in the middle of the text, typed as the workbench types a clipboard: the
// whole editor call, colours drawn and the paste kept for undo.
void BM_PasteIn1MiB(benchmark::State& state) {
    const std::string text = program_text();
    ProgramEditor ed(text);
    std::string pasted;
    for (int i = 0; pasted.size() < 10000; ++i) pasted += i % 61 == 60 ? '\r' : static_cast<char>('a' + i % 26);
    // Each line break comes in as CR LF.
    const std::size_t typed_bytes = pasted.size() + static_cast<std::size_t>(std::count(pasted.begin(), pasted.end(), '\r'));
    time_editor_calls(state, ed, text.size() + typed_bytes, [&] { ed.rt.keyboard().type_text(pasted); });
    state.counters["per_key"] = benchmark::Counter(
        static_cast<double>(pasted.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PasteIn1MiB)->Unit(benchmark::kMillisecond);

// Find of a text that stands only at the very end: the whole text (1 MiB,
// or the second argument's MiB) is read.
void BM_FindIn1MiB(benchmark::State& state) {
    std::string text = program_text(state.range(1) > 0 ? static_cast<std::size_t>(state.range(1)) * kMiB : kMiB);
    const char* wanted = state.range(0) ? "needle" : "NeedLe";  // either case / this case
    text.replace(text.size() - 10, 6, "NeedLe");
    vk::edit::TextLines lines = vk::edit::TextLines::parse(text);
    velkan::TextFinder finder(wanted);
    for (auto _ : state) {
        auto found = finder.next_wrapping(lines, vk::edit::Pos{1, 0});
        if (!found) state.SkipWithError("not found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindIn1MiB)->ArgNames({"ignore_case", "MiB"})->Args({1, 0})->Args({0, 0})->Args({1, 4})->Args({0, 4})
    ->Args({1, 16})->Args({0, 16})->Unit(benchmark::kMicrosecond);

// Undo of a paste of 10,000 characters (lines of 60 and their breaks) typed
// as one step, as the editor records it; redo between the undos is not timed.
void BM_UndoOfA10000CharacterPaste(benchmark::State& state) {
    vk::edit::Document doc(program_text(), 120, 3);
    doc.set_cursor(vk::edit::Pos{doc.line_count() / 2, 5});
    vk::edit::History history;
    history.begin_group();
    for (int i = 0; i < 10000; ++i) {
        auto [first, last] = doc.reach();
        vk::edit::Capture capture(doc.lines(), first, last, doc.cursor());
        if (i % 61 == 60) doc.enter(true);
        else doc.type(static_cast<unsigned char>('a' + i % 26), true);
        vk::edit::Change change;
        if (capture.finish(doc.lines(), change))
            history.record(std::move(change), capture.cursor_before(), doc.cursor(), false);
    }
    history.end_group();
    for (auto _ : state) {
        if (!history.undo(doc)) {
            state.SkipWithError("nothing to undo");
            break;
        }
        state.PauseTiming();
        history.redo(doc);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoOfA10000CharacterPaste)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
