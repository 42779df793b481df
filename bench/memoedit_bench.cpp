// Typing into a large soft-wrapped text in the memo editor, through its
// whole key loop on a headless terminal: the time per key and the heap the
// editor holds at its peak.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "ui/edit/document.h"
#include "ui/memoedit.h"
#include "core/runtime.h"
#include "core/source_file.h"
#include "terminal/terminal_headless.h"

// Heap accounting for the peak figure: live bytes and their high mark.
namespace {
std::atomic<long long> live_bytes{0}, peak_bytes{0};
void count_alloc(void* p) {
    if (!p) return;
    long long now = live_bytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = peak_bytes.load();
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {}
}
}  // namespace

// The replaced operators pair malloc with free; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    count_alloc(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p) live_bytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr int kKeys = 1000;
constexpr int kLineLength = 76;

// size bytes of paragraphs of about paragraph_size characters, each laid
// out with soft breaks at the line length and ended by CR LF.
std::string soft_wrapped_text(std::size_t paragraph_size, std::size_t size) {
    static const char* words[] = {"memo", "editor", "wraps", "the", "paragraph", "as", "it", "is",
                                  "typed", "into", "and", "keeps", "soft", "breaks", "apart", "from", "hard"};
    std::string plain;
    unsigned seed = 1;
    const std::size_t words_up_to = size - size / 40;  // room for the soft breaks
    while (plain.size() < words_up_to) {
        std::string para;
        while (para.size() < paragraph_size && plain.size() + para.size() < words_up_to) {
            seed = seed * 1103515245 + 12345;
            para += words[(seed >> 16) % 17];
            para += ' ';
        }
        plain += para + "\r\n";
    }
    vk::edit::Document doc(plain, kLineLength, 4);
    for (std::size_t i = 0; i < doc.line_count(); ++i) {
        doc.set_cursor(vk::edit::Pos{i, 0});
        doc.reformat();
        while (i + 1 < doc.line_count() && doc.lines()[i].end == vk::edit::Break::Soft) ++i;
    }
    std::string text = doc.text();
    text.resize(size, 'x');
    return text;
}

void BM_TypeIntoSoftWrappedText(benchmark::State& state) {
    const std::string text =
        soft_wrapped_text(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    vk::TestClock* clock = new vk::TestClock;
    auto term_owner = std::make_unique<vk::HeadlessTerminal>(*clock, true);
    vk::HeadlessTerminal& term = *term_owner;
    vk::Runtime rt(std::move(term_owner), std::unique_ptr<vk::Clock>(clock));
    vk::RuntimeScope scope(rt);
    rt.settings().insert_mode = true;
    rt.settings().set(vk::Setting::Scoreboard, false);

    vk::MemoeditOptions o;
    o.text = text;
    o.top = 2, o.left = 1, o.bottom = 22, o.right = 77;
    o.line_length = kLineLength;
    o.tab_size = 3;
    o.start_line = static_cast<int>(std::count(text.begin(), text.end(), '\n') / 2);
    o.start_col = 10;
    // Words, short lines each ended by Enter, Enter alone, or Ctrl-Y alone.
    static const char* const kinds[] = {"words typed in the middle ", "a line\r", "\r", "\x19"};
    const bool deleting = state.range(2) == 3;
    const std::string typed = kinds[state.range(2)];
    std::size_t growth = 0;  // an Enter adds CR LF
    for (int i = 0; i < kKeys; ++i) growth += typed[i % typed.size()] == '\r' ? 2 : 1;

    long long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kKeys; ++i) term.key(static_cast<unsigned char>(typed[i % typed.size()]));
        term.key(23);  // Ctrl-W
        long long before = live_bytes.load();
        peak_bytes = before;
        state.ResumeTiming();
        std::string result = vk::memoedit(o);
        benchmark::DoNotOptimize(result.data());
        state.PauseTiming();
        peak = std::max(peak, peak_bytes.load() - before);
        std::size_t was = vk::without_soft_breaks(text).size(), now = vk::without_soft_breaks(result).size();
        // Each Ctrl-Y takes a line of at least one character away.
        if (deleting ? now + kKeys > was : now != was + growth) {
            state.SkipWithError("the typed keys did not all arrive");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["per_key"] =
        benchmark::Counter(static_cast<double>(kKeys), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    state.counters["peak_heap_KiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
// Paragraphs of 600 characters, and the whole text as one paragraph, in a
// text of 65,500 bytes and in one of 1 MiB, the most the editor holds;
// words, and in the 1 MiB text also lines ended by Enter, Enter alone and
// Ctrl-Y alone (a line deleted).
BENCHMARK(BM_TypeIntoSoftWrappedText)
    ->ArgNames({"paragraph", "text", "lines"})
    ->Args({600, 65500, 0})
    ->Args({65500, 65500, 0})
    ->Args({600, 1 << 20, 0})
    ->Args({1 << 20, 1 << 20, 0})
    ->Args({600, 1 << 20, 1})
    ->Args({1 << 20, 1 << 20, 1})
    ->Args({600, 1 << 20, 2})
    ->Args({600, 1 << 20, 3})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
