/*
 * Calls the screen, colour and keyboard functions through the expression evaluator, to show that
 * expressions reach the same state as the C++ calls. One runtime serves the whole test, so each
 * step builds on the cursor, colour, typed keys and cells left by those before it.
 */
#include "runtime/screen_functions.h"

#include <gtest/gtest.h>

#include "expr/expr.h"
#include "core/xbase.h"
#include "support/test_support.h"

namespace vk {
namespace {

TEST(ScreenFunctions, CallableFromExpressions) {
    test::TestRuntime t;
    Runtime& r = t.rt();
    SAY(4, 10, Value("abc"));
    EXPECT_EQ(evaluate_text(r, "ROW()").num(), 4);
    EXPECT_EQ(evaluate_text(r, "COL()").num(), 13);
    EXPECT_EQ(evaluate_text(r, "MAXROW()").num(), 24);
    EXPECT_EQ(evaluate_text(r, "MAXCOL()").num(), 79);
    evaluate_text(r, "SETPOS(7, 2)");
    EXPECT_EQ(ROW(), 7);
    EXPECT_EQ(COL(), 2);

    EXPECT_EQ(evaluate_text(r, "SETCOLOR('W+/B')").text(), "");
    EXPECT_EQ(evaluate_text(r, "SETCOLOR()").text(), "W+/B");
    EXPECT_TRUE(evaluate_text(r, "ISCOLOR()").logical());

    // Returns the state from before the call; the next line sees the new one.
    EXPECT_FALSE(evaluate_text(r, "READINSERT(.T.)").logical());
    EXPECT_TRUE(evaluate_text(r, "READINSERT()").logical());

    KEYBOARD("ab");
    // NEXTKEY only looks, so the INKEY after it still gets the same key.
    EXPECT_EQ(evaluate_text(r, "NEXTKEY()").num(), 'a');
    EXPECT_EQ(evaluate_text(r, "INKEY()").num(), 'a');
    EXPECT_EQ(evaluate_text(r, "INKEY(0)").num(), 'b');
    EXPECT_EQ(evaluate_text(r, "LASTKEY()").num(), 'b');
    double start = t.clock().seconds();
    EXPECT_EQ(evaluate_text(r, "INKEY(0.5)").num(), 0);
    EXPECT_DOUBLE_EQ(t.clock().seconds() - start, 0.5);

    // SAVESCREEN without coordinates is the whole screen.
    EXPECT_EQ(evaluate_text(r, "LEN(SAVESCREEN())").num(), 4000);
    // Cells take two bytes each, character first, so byte 3 is the second cell's character.
    EXPECT_EQ(evaluate_text(r, "SUBSTR(SAVESCREEN(4, 10, 4, 12), 3, 1)").text(), "b");
    evaluate_text(r, "RESTSCREEN(0, 0, 0, 2, SAVESCREEN(4, 10, 4, 12))");
    EXPECT_EQ(test::row_text(t.screen(), 0, 0, 2), "abc");
}

}  // namespace
}  // namespace vk
