/*
 * Checks the change of a 24-hour time text into a twelve-hour one, called directly and by name
 * from an expression.
 */
#include "report/ampm.h"

#include <gtest/gtest.h>

#include "report/register.h"
#include "expr/expr.h"
#include "support/test_support.h"

namespace vk {
namespace {

// The hour keeps two columns, so 13 becomes a blank and 1. Midnight stays 00, and 12 is already
// pm.
TEST(Ampm, TwelveHourTimes) {
    const struct {
        const char* time;
        const char* shown;
    } cases[] = {
        {"00:00:00", "00:00:00 am"}, {"09:05:09", "09:05:09 am"}, {"11:59:59", "11:59:59 am"},
        {"12:00:00", "12:00:00 pm"}, {"13:00:00", " 1:00:00 pm"}, {"14:05:09", " 2:05:09 pm"},
        {"22:05:09", "10:05:09 pm"}, {"23:59:59", "11:59:59 pm"},
    };
    for (const auto& c : cases) EXPECT_EQ(AMPM(c.time), c.shown) << c.time;
}

TEST(Ampm, CallableByNameInAnExpression) {
    test::TestRuntime t;
    register_report(t.rt().procs());
    t.clock().set_wall(2024, 3, 7, 22, 5, 9);
    EXPECT_EQ(evaluate_text(t.rt(), "AMPM(TIME())").text(), "10:05:09 pm");
}

}  // namespace
}  // namespace vk
