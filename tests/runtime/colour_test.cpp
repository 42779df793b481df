/*
 * Checks how colour strings become attribute bytes, first for single pairs, then for a
 * ColourSetting with its five pairs, and last through SETCOLOR() and the runtime. An attribute is
 * background * 16 + foreground, with 8 added to the foreground for "+" and 0x80 for "*".
 */
#include "core/colour.h"

#include <gtest/gtest.h>

#include "core/xbase.h"
#include "support/test_support.h"

namespace vk {
namespace {

// GR+/R, for example, is 4 * 16 + 6 + 8 = 78. Letters may come in either order and case, and "+"
// or "*" may stand on either side.
TEST(Colour, PairsBecomeAttributeBytes) {
    struct Row { const char* pair; int attr; };
    const Row rows[] = {
        {"W/B", 23}, {"GR+/R", 78}, {"N/BG", 48}, {"n/w", 112}, {"+w/n", 15}, {"W+/RB", 95},
        {"w/n+", 15},   // "+" on the background side belongs to the foreground
        {"GB/RG", 0x63}, {"bg/br", 0x53}, {"N+/N", 8}, {"W*/B", 0x97}, {"w/b*", 0x97},
        {"R", 4},        // no background: black
        {"/B", 0x10},    // no foreground: black
    };
    for (const Row& r : rows) EXPECT_EQ(attribute_of_pair(r.pair, 0x07), r.attr) << r.pair;
    // Not a colour: the fallback stays.
    for (const char* pair : {"Q/B", "", "BB/N", "BGR/N", "W/GG", "N/I", "WW"})
        EXPECT_EQ(attribute_of_pair(pair, 0x42), 0x42) << pair;
    EXPECT_EQ(attribute_of_pair("i", 0x07), 0x70) << "inverse";
}

TEST(Colour, FivePairsWithDefaultsAndTheUnselectedFallback) {
    ColourSetting c;
    EXPECT_EQ(c.standard(), 0x07);
    EXPECT_EQ(c.enhanced(), 0x70);
    EXPECT_EQ(c.unselected(), 0x70);

    c.set("W+/B,GR+/R");
    EXPECT_EQ(c.standard(), 0x1F);
    EXPECT_EQ(c.enhanced(), 0x4E);
    EXPECT_EQ(c.unselected(), 0x4E) << "the enhanced pair when no fifth is given";

    // The order is standard, enhanced, border, background, unselected.
    c.set("W/B,,N/BG,N/W,GR/N");
    EXPECT_EQ(c.standard(), 0x17);
    EXPECT_EQ(c.enhanced(), 0x70) << "an empty pair keeps its default";
    EXPECT_EQ(c.attr(ColourSetting::Border), 0x30);
    EXPECT_EQ(c.attr(ColourSetting::Background), 0x70);
    EXPECT_EQ(c.unselected(), 0x06);

    c.set("");
    EXPECT_EQ(c.standard(), 0x07);
    EXPECT_EQ(c.enhanced(), 0x70);
    // Switching between strings, as the editor does around every key.
    struct Step { const char* text; int standard; };
    // Each string has to give its own colours whatever was set before it, so the steps repeat a
    // string, return to earlier ones and pass through the empty one.
    const Step steps[] = {{"W/B", 0x17}, {"W/B", 0x17}, {"N/W", 0x70}, {"W/B", 0x17}, {"N/W", 0x70},
                          {"GR+/R", 0x4E}, {"W/B", 0x17}, {"", 0x07}, {"GR+/R", 0x4E}};
    for (const Step& s : steps) {
        c.set(s.text);
        EXPECT_EQ(c.text(), s.text);
        EXPECT_EQ(c.standard(), s.standard) << s.text;
    }
}

TEST(Colour, SetcolorGivesTheOldStringAndIscolorTheTerminal) {
    test::TestRuntime t;
    EXPECT_EQ(SETCOLOR("W+/B,GR+/R"), "");
    EXPECT_EQ(SETCOLOR(), "W+/B,GR+/R");
    // Still the first string, since the call without an argument only reads.
    EXPECT_EQ(SETCOLOR("n/w"), "W+/B,GR+/R");
    EXPECT_EQ(STANDARD_ATTR(), 112);
    EXPECT_TRUE(ISCOLOR());
    // The newest runtime is the one ISCOLOR() asks, although t is still alive.
    test::TestRuntime mono(false);
    EXPECT_FALSE(ISCOLOR());
}

}  // namespace
}  // namespace vk
