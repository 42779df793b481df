/*
 * Computes COUNT, SUM and AVERAGE, each in a single walk over the records in scope. COUNT needs
 * just the number walk_scope returns. SUM and AVERAGE share add_up, which collects totals,
 * decimals and the record count together, and they differ in how they turn those into Values.
 */
#include "tables/ops/aggregate.h"

#include <algorithm>

#include "core/errors.h"
#include "core/runtime.h"

namespace vk {

namespace {

// sums and decimals run parallel to the expressions: entry i belongs to exprs[i].
struct Totals {
    std::vector<double> sums;
    std::vector<int> decimals;
    uint32_t count = 0;
};

Totals add_up(Runtime& rt, const Scope& s, const std::vector<ValueOf>& exprs, const char* command) {
    Totals t;
    t.sums.assign(exprs.size(), 0.0);
    t.decimals.assign(exprs.size(), 0);
    bool failed = false;
    t.count = walk_scope(rt, s, Scope::Kind::All, [&] {
        for (std::size_t i = 0; i < exprs.size(); ++i) {
            Value v = exprs[i]();
            if (!v.is_number()) {
                raise_error(rt, RunError{kExprError, "type mismatch", command, {v}});
                failed = true;
                return false;
            }
            t.sums[i] += v.num();
            // The widest value decides: 1.5 and 2.25 add up to 3.75, shown with 2 decimals.
            t.decimals[i] = std::max(t.decimals[i], v.decimals());
        }
        return true;
    });
    // A zero count makes AVERAGE answer 0 after a type mismatch, not a mean of a partly added
    // total.
    if (failed) t.count = 0;
    return t;
}

}  // namespace

uint32_t count_records(Runtime& rt, const Scope& s) {
    return walk_scope(rt, s, Scope::Kind::All, [] { return true; });
}

std::vector<Value> sum_records(Runtime& rt, const Scope& s, const std::vector<ValueOf>& exprs) {
    Totals t = add_up(rt, s, exprs, "SUM");
    std::vector<Value> out;
    for (std::size_t i = 0; i < exprs.size(); ++i) out.push_back(Value::number(t.sums[i], t.decimals[i]));
    return out;
}

// With a total of 10 over 4 records, whole numbers and SET DECIMALS at 2, the result is 2.50. The
// test for a zero count keeps an empty scope from dividing by zero.
std::vector<Value> average_records(Runtime& rt, const Scope& s, const std::vector<ValueOf>& exprs) {
    Totals t = add_up(rt, s, exprs, "AVERAGE");
    std::vector<Value> out;
    // A mean shows at least the SET DECIMALS places, as a division does.
    for (std::size_t i = 0; i < exprs.size(); ++i)
        out.push_back(t.count == 0 ? Value::number(0, 0)
                                   : Value::number(t.sums[i] / t.count, std::max(t.decimals[i], rt.settings().decimals)));
    return out;
}

}  // namespace vk
