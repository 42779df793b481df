// The run time's functions that work on values alone (UPPER, SUBSTR, STR,
// DTOS, IIF, ...), callable by name from expressions.
#pragma once

#include "runtime/procedures.h"

namespace vk {

void register_value_functions(Procedures& procs);

}  // namespace vk
