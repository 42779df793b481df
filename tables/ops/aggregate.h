// COUNT, SUM and AVERAGE over the records in scope.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tables/ops/scope.h"
#include "formats/value.h"

namespace vk {

using ValueOf = std::function<Value()>;

// COUNT: the records in scope meeting the conditions (default scope ALL).
uint32_t count_records(Runtime& rt, const Scope& s);

// SUM: one total per expression, each showing the decimals of the values it
// added; a value that is not a number is a type mismatch. AVERAGE: the
// totals divided by the records counted (0 when none were).
std::vector<Value> sum_records(Runtime& rt, const Scope& s, const std::vector<ValueOf>& exprs);
std::vector<Value> average_records(Runtime& rt, const Scope& s, const std::vector<ValueOf>& exprs);

}  // namespace vk
