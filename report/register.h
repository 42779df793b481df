// Makes the error handlers the run time's own (it calls them by name) and
// the report's other operations callable by name.
#pragma once

#include "core/procedures.h"

namespace vk {

void register_report(Procedures& procs);

}  // namespace vk
