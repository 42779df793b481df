// Makes the run time whole: the parts that live above the core (work areas,
// entry fields, menu items) and every built-in function in the registry.
#include "core/runtime.h"

#include "runtime/file_functions.h"
#include "runtime/functions.h"
#include "runtime/input_functions.h"
#include "runtime/language_functions.h"
#include "runtime/screen_functions.h"
#include "runtime/set_function.h"
#include "runtime/signatures.h"
#include "tables/data_functions.h"
#include "tables/workarea.h"
#include "ui/achoice.h"
#include "ui/dbedit.h"
#include "ui/getread.h"
#include "ui/memoedit.h"
#include "ui/menu.h"

namespace vk {

Runtime::Runtime(std::unique_ptr<Terminal> terminal, std::unique_ptr<Clock> clock)
    : terminal_(std::move(terminal)),
      clock_(std::move(clock)),
      keyboard_(*this),
      printer_(*this),
      areas_(std::make_unique<WorkAreas>(*this)),
      gets_(std::make_unique<GetList>()),
      prompts_(std::make_unique<PromptList>()) {
    register_value_functions(procs_);
    register_set_function(procs_);
    register_language_functions(procs_);
    register_file_functions(procs_);
    register_data_functions(procs_);
    register_achoice_functions(procs_);
    register_dbedit_functions(procs_);
    register_input_functions(procs_);
    register_memoedit_functions(procs_);
    vars_.set_field_access(areas_.get());
    register_screen_functions(procs_);
    check_builtin_arguments(procs_);
}

Runtime::~Runtime() = default;

}  // namespace vk
