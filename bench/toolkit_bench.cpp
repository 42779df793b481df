// How long the box animations take on the real clock: MAKEBOX's growth and
// UNBOX's wipe of a one-line message box and of a whole-screen box, on the
// headless terminal (the waits dominate; presenting costs next to nothing).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/keyboard.h"
#include "core/memvars.h"
#include "core/runtime.h"
#include "dialogs/message_boxes.h"
#include "terminal/terminal_headless.h"
#include "toolkit/boxes.h"
#include "toolkit/pause.h"

namespace {

struct RealTimeRuntime {
    RealTimeRuntime() : clock(new vk::SystemClock), rt(terminal(*clock, term), std::unique_ptr<vk::Clock>(clock)),
                        scope(rt) {}
    static std::unique_ptr<vk::HeadlessTerminal> terminal(vk::Clock& clock, vk::HeadlessTerminal*& term) {
        auto t = std::make_unique<vk::HeadlessTerminal>(clock);
        term = t.get();
        return t;
    }
    vk::SystemClock* clock;
    vk::HeadlessTerminal* term = nullptr;
    vk::Runtime rt;
    vk::RuntimeScope scope;
};

void box_animation(benchmark::State& state, int top, int left, int bottom, int right, bool wipe) {
    RealTimeRuntime r;
    for (auto _ : state) {
        if (wipe) state.PauseTiming();
        std::string handle = vk::MAKEBOX(top, left, bottom, right, "N/BG");
        if (wipe) state.ResumeTiming();
        if (!wipe) state.PauseTiming();
        vk::UNBOX(handle);
        if (!wipe) state.ResumeTiming();
    }
}

void BM_MessageBoxGrowth(benchmark::State& s) { box_animation(s, 8, 30, 11, 48, false); }
void BM_MessageBoxWipe(benchmark::State& s) { box_animation(s, 8, 30, 11, 48, true); }
void BM_FullScreenBoxGrowth(benchmark::State& s) { box_animation(s, 0, 0, 24, 79, false); }
void BM_FullScreenBoxWipe(benchmark::State& s) { box_animation(s, 0, 0, 24, 79, true); }

BENCHMARK(BM_MessageBoxGrowth)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MessageBoxWipe)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenBoxGrowth)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenBoxWipe)->UseRealTime()->Unit(benchmark::kMillisecond);

// The find box of Alt-T, opened and left with Esc on the real clock: as
// the workbench shows it (still, argument 1), and with the growth and the
// wipe of the toolkit's boxes (0).
void BM_FindBoxOpenedAndLeft(benchmark::State& state) {
    RealTimeRuntime r;
    r.rt.vars().assign("FTEXT", vk::Value(std::string(30, ' ')));
    for (auto _ : state) {
        r.term->key(vk::key::Esc);
        if (state.range(0)) {
            vk::StillBoxes still;
            vk::ONE_READ({"Find: ", "FTEXT", "@K"});
        } else {
            vk::ONE_READ({"Find: ", "FTEXT", "@K"});
        }
    }
}
BENCHMARK(BM_FindBoxOpenedAndLeft)->ArgName("still")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
