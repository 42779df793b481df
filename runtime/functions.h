// The run time's functions that work on values alone (UPPER, SUBSTR, STR,
// DTOS, IIF, ...), callable by name from expressions.
#pragma once

#include <cstddef>
#include <vector>

#include "core/procedures.h"

namespace vk {

void register_value_functions(Procedures& procs);

// A new array of the dimensions given, outermost first: {3, 2} is 3 arrays
// of 2 undefined entries. A dimension below 0 or beyond 4,194,304 is the
// error "array dimension", whose handler may give another.
Value dimensioned_array(Runtime& rt, const std::vector<int>& dims, std::size_t from = 0);

// The size an array may be made or grown to: n itself, or what the
// handler of the error "array dimension" gives for an n below 0 or beyond
// the limit. AADD, ASIZE and ARRAY all ask this.
int array_dimension(Runtime& rt, double n);

}  // namespace vk
