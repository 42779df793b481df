/*
 * Registers the toolkit in a run time's procedure table and then reaches it only through evaluated
 * expression text, the way a program would. The calls build on each other: each finds the
 * variables, colour and screen the earlier ones left.
 */
#include "toolkit/register.h"

#include <gtest/gtest.h>

#include "expr/expr.h"
#include "core/xbase.h"
#include "support/test_support.h"

namespace vk {
namespace {

TEST(RegisterToolkit, OperationsAreCallableByNameWithTheirArgumentCounts) {
    test::TestRuntime t;
    register_toolkit(t.rt().procs());
    EXPECT_EQ(evaluate_text(t.rt(), "ADDSPACE('abc', 5) + '|'").text(), "abc  |");
    // The third "a" of "banana" stands at position 6, counted from 1.
    EXPECT_EQ(evaluate_text(t.rt(), "ATNEXT('a', 'banana', 3)").num(), 6);
    EXPECT_TRUE(evaluate_text(t.rt(), "INITSUP()").logical());
    EXPECT_EQ(evaluate_text(t.rt(), "C_SHADATT").num(), 7);

    t.rt().vars().assign("H", evaluate_text(t.rt(), "MAKEBOX(8, 30, 12, 50, 'N/BG', 0)"));
    // The window's corners are kept in its handle from position 31, two digits each: 08, 30, 12,
    // 50.
    EXPECT_EQ(evaluate_text(t.rt(), "SUBSTR(H, 31, 8)").text(), "08301250");
    EXPECT_EQ(evaluate_text(t.rt(), "STANDARD()").num(), 48);
    EXPECT_EQ(evaluate_text(t.rt(), "UNBOX(H)").text(), "");
    // UNBOX puts back the colour in force before MAKEBOX.
    EXPECT_EQ(SETCOLOR(), "");

    evaluate_text(t.rt(), "CLS(7, 'x')");
    EXPECT_EQ(t.screen().ch(24, 79), 'x');
    evaluate_text(t.rt(), "ATT(0, 0, 0, 3, 30)");  // five arguments: colour only
    EXPECT_EQ(t.screen().ch(0, 0), 'x');
    EXPECT_EQ(t.screen().attr(0, 3), 30);

    for (const char* name : {"INITCOL", "COLOR", "S_STAT", "ENHANCED", "UNSELECTED", "BXX", "XBXX", "IMBOX",
                             "MAKEWIND", "KILLWIND", "EXPLODE", "IMPLODE", "VAR2CHAR", "ALENG", "ALENGTH",
                             "DELARRAY", "BIGELEM"})
        EXPECT_TRUE(t.rt().procs().has(name)) << name;
}

}  // namespace
}  // namespace vk
