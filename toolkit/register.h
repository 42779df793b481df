// Makes the toolkit's operations callable by name (from expressions, hot
// keys and user functions), as the run time's own functions are.
#pragma once

#include "core/procedures.h"

namespace vk {

void register_toolkit(Procedures& procs);

}  // namespace vk
