// The functions programs call beyond those the workbench itself needs:
// arrays and code blocks, more text, number and date functions, the
// environment, and low-level files.
#pragma once

#include "core/procedures.h"

namespace vk {

void register_language_functions(Procedures& procs);

}  // namespace vk
