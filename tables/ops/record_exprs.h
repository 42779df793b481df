// The FOR and WHILE conditions and the values a table command evaluates at
// each record, made from the program's expressions once per command. The
// shapes such commands are mostly written in, a field alone and a numeric
// field compared with a number, read the current record straight away;
// every other expression is evaluated as the program's are, and so is one
// whose name is no such field of the current area.
#pragma once

#include "expr/expr.h"
#include "tables/ops/aggregate.h"
#include "tables/ops/scope.h"

namespace vk {

// The expression as a condition: true only for a logical true, as a FOR
// takes it. Empty for an empty expression (no clause given).
Condition condition_of(Runtime& rt, const Expression& e);

// The expression's value at each record.
ValueOf value_of(Runtime& rt, const Expression& e);

}  // namespace vk
