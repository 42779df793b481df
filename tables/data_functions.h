// The file and table functions callable from expressions: RECNO(), EOF(),
// DELETED(), MEMOLINE(), HARDCR(), FILE(), ...
#pragma once

#include "core/procedures.h"

namespace vk {

void register_data_functions(Procedures& procs);

}  // namespace vk
