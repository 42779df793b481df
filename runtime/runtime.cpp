#include "runtime/runtime.h"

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

namespace vk {

namespace {
Runtime* current = nullptr;
}

Runtime::Runtime(std::unique_ptr<Terminal> terminal, std::unique_ptr<Clock> clock)
    : terminal_(std::move(terminal)), clock_(std::move(clock)), keyboard_(*this), printer_(*this), areas_(*this) {
    register_value_functions(procs_);
    register_language_functions(procs_);
    register_file_functions(procs_);
    register_data_functions(procs_);
    register_achoice_functions(procs_);
    register_dbedit_functions(procs_);
    register_input_functions(procs_);
    register_memoedit_functions(procs_);
    vars_.set_field_access(&areas_);
    register_screen_functions(procs_);
}

Runtime::~Runtime() = default;

void Runtime::present() { terminal_->present(screen_, settings_.on(Setting::Cursor)); }

Runtime& rt() {
    if (!current) throw std::logic_error("no run time is active");
    return *current;
}

RuntimeScope::RuntimeScope(Runtime& r) : previous_(current) { current = &r; }
RuntimeScope::~RuntimeScope() { current = previous_; }

}  // namespace vk
