/*
 * Sets up the run time with its built-in functions and keeps the pointer to the active one, which
 * rt() hands out. A RuntimeScope makes a run time active and puts the previous one back at its
 * end, so scopes can nest but must end in reverse order.
 */
#include "runtime/runtime.h"

#include <algorithm>

#include <stdexcept>

#include "runtime/achoice.h"
#include "runtime/data/data_functions.h"
#include "runtime/dbedit.h"
#include "runtime/input_functions.h"
#include "runtime/file_functions.h"
#include "runtime/functions.h"
#include "runtime/language_functions.h"
#include "runtime/memoedit.h"
#include "runtime/screen_functions.h"
#include "runtime/set_function.h"
#include "runtime/signatures.h"

namespace vk {

namespace {
Runtime* current = nullptr;
}

Runtime::Runtime(std::unique_ptr<Terminal> terminal, std::unique_ptr<Clock> clock)
    : terminal_(std::move(terminal)), clock_(std::move(clock)), keyboard_(*this), printer_(*this), areas_(*this) {
    register_value_functions(procs_);
    register_set_function(procs_);
    register_language_functions(procs_);
    register_file_functions(procs_);
    register_data_functions(procs_);
    register_achoice_functions(procs_);
    register_dbedit_functions(procs_);
    register_input_functions(procs_);
    register_memoedit_functions(procs_);
    // From here on variable lookups try the fields of the work areas first.
    vars_.set_field_access(&areas_);
    register_screen_functions(procs_);
    // Comes last, when the built-ins are all in the table.
    check_builtin_arguments(procs_);
}

Runtime::~Runtime() = default;

// Moves the current locals to a shared frame that can outlive the call. A second capture gives the
// same frame, so blocks made in one call share their variables; with no locals the result is null.
const FramePtr& Runtime::capture_frame() {
    if (!locals_.heap && locals_.size > 0) {
        auto f = std::make_shared<LocalFrame>(locals_.size);
        std::copy(locals_.slots, locals_.slots + locals_.size, f->slots.begin());
        // The running code must use the frame's slots from now on, or its assignments would not be
        // seen by the block.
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
