/*
 * Tracks the current run time for rt(), moves LOCALs to the heap for code blocks, and shows the
 * screen buffer on the terminal.
 */
#include "core/runtime.h"

#include <algorithm>

#include <stdexcept>

namespace vk {

namespace {
Runtime* current = nullptr;
}

const FramePtr& Runtime::capture_frame() {
    if (!locals_.heap && locals_.size > 0) {
        auto f = std::make_shared<LocalFrame>(locals_.size);
        std::copy(locals_.slots, locals_.slots + locals_.size, f->slots.begin());
        // The running procedure switches to the copy as well, so it and the code block see each
        // other's changes.
        locals_.slots = f->slots.data();
        locals_.heap = std::move(f);
    }
    return locals_.heap;
}

void Runtime::present() { terminal_->present(screen_, settings_.on(Setting::Cursor)); }

Runtime& rt() {
    if (!current) throw std::logic_error("no run time is active");
    return *current;
}

RuntimeScope::RuntimeScope(Runtime& r) : previous_(current) { current = &r; }
RuntimeScope::~RuntimeScope() { current = previous_; }

}  // namespace vk
