/*
 * Calls CLS with no argument, with an attribute and with an attribute plus fill character, in turn
 * on one screen, checking the cells' colour and contents after each.
 */
#include "toolkit/cls.h"

#include <gtest/gtest.h>

#include "core/xbase.h"
#include "support/test_support.h"
#include "toolkit/film.h"

namespace vk {
namespace {

bool whole_screen_in(const Screen& s, uint8_t attr) {
    auto r = test::solid_rect(s, attr);
    return r && r->top == 0 && r->left == 0 && r->bottom == kRows - 1 && r->right == kCols - 1;
}

TEST(Cls, BlanksAndOptionallyRecoloursAndFillsTheScreen) {
    test::TestRuntime t;
    SETCOLOR("W/B");
    // 0x4E differs from every attribute tested below, so a missed cell spoils the solid rectangle.
    t.screen().say(3, 3, "text", 0x4E);

    CLS(Args{});
    // W/B is white 7 on blue 1: 1 * 16 + 7 = 0x17.
    EXPECT_TRUE(whole_screen_in(t.screen(), 0x17));
    EXPECT_EQ(test::row_text(t.screen(), 3, 0, 9), "          ");

    CLS(Args{7});
    EXPECT_TRUE(whole_screen_in(t.screen(), 7));
    EXPECT_EQ(t.screen().ch(12, 40), ' ');

    CLS(Args{3, Value("\xB1")});  // the workbench's background
    EXPECT_TRUE(whole_screen_in(t.screen(), 3));
    std::string shades;
    for (int c = 0; c < kCols; ++c) shades += "▒";
    for (int r : {0, 12, 24}) EXPECT_EQ(test::row_text(t.screen(), r), shades) << r;
}

}  // namespace
}  // namespace vk
