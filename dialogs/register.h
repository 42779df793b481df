// Makes the dialogs and pickers callable by name (from expressions, hot
// keys and ACHOICE), as the run time's own functions are.
#pragma once

#include "core/procedures.h"

namespace vk {

void register_dialogs(Procedures& procs);

}  // namespace vk
