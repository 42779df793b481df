#include "core/nesting.h"

#include <pthread.h>

#include <algorithm>

#include "core/errors.h"

namespace vk {

namespace {
// What is kept free at the stack's end: the error's handler runs in the
// first half, the second is never reached (a built-in function or the
// parser may use some between two questions).
constexpr std::size_t kMargin = 1 << 20;
constexpr std::size_t kAssumedStack = 8 << 20;
// The most the run time lets nesting take, however large the stack may
// grow (ulimit -s unlimited): beyond it a runaway program would take all
// memory before it found the end.
constexpr std::size_t kMostUsed = std::size_t{64} << 20;
}  // namespace

Nesting::Nesting() {
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    const char* low = here - kAssumedStack;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* addr = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr && static_cast<const char*>(addr) < here)
            low = static_cast<const char*>(addr);
        pthread_attr_destroy(&attr);
    }
    if (static_cast<std::size_t>(here - low) > kMostUsed + kMargin) low = here - kMostUsed - kMargin;
    // A stack smaller than twice the margin keeps a quarter of itself.
    const std::size_t room = static_cast<std::size_t>(here - low);
    const std::size_t margin = std::min(kMargin, room / 4);
    floor_ = low + margin;
    reserve_floor_ = low + margin / 2;
}

Value Nesting::raise(Runtime& rt, const char* info, const std::string& model) {
    if (raising_) throw QuitSignal{1, std::string("velkan: ") + info};
    struct Raising {
        Nesting& n;
        const char* floor;
        explicit Raising(Nesting& x) : n(x), floor(x.floor_) {
            n.raising_ = true;
            n.floor_ = n.reserve_floor_;
        }
        ~Raising() {
            n.raising_ = false;
            n.floor_ = floor;
        }
    } raising(*this);
    return raise_error(rt, RunError{kMiscError, info, model, {}});
}

bool Nesting::expanding(std::string_view text, std::size_t calls) const {
    return std::any_of(macros_.begin(), macros_.end(), [&](const Macro& m) { return m.calls == calls && m.text == text; });
}

}  // namespace vk
