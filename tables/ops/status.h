// DISPLAY STATUS / LIST STATUS: the open tables with their indexes,
// filters and relations, where files go, and the SET switches.
#pragma once

#include "tables/ops/listing.h"

namespace vk {

class Runtime;

void list_status(Runtime& rt, const LineSink& out);

}  // namespace vk
