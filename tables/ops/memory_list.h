// DISPLAY MEMORY / LIST MEMORY: the memory variables that exist.
#pragma once

#include "tables/ops/listing.h"

namespace vk {

class Runtime;

// One line a variable, as Memvars::each_variable gives them: the name in
// eleven columns, "Pub" or "Priv" in five, the type letter and two blanks,
// then the value — a text in quotes (cut after 60 characters with "..."),
// a number, date or logical as ? shows it, an array as "{...}" with its
// length — and "(hidden)" after one a private of the same name hides.
// Then "n variables defined".
void list_memory(Runtime& rt, const LineSink& out);

}  // namespace vk
