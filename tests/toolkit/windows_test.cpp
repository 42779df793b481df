/*
 * Opens and closes windows and compares the whole screen before and after. MAKEWIND keeps the
 * picture under the window and its shadow in W__ plus the name, and the old colour in O__ plus the
 * name, then draws; KILLWIND puts both back and removes the variables. A close must therefore use
 * the name and corners of the open. With XPLODE true the same work is animated, and a filming
 * clock lets the steps be examined.
 */
#include "toolkit/windows.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/xbase.h"
#include "support/test_support.h"
#include "toolkit/film.h"
#include "toolkit/pause.h"

namespace vk {
namespace {

using Picture = std::vector<std::string>;

// Needs a live run time, since it draws on the current one's screen. Dots in 0x1E make untouched
// cells easy to tell from window and shadow.
void dotted_screen() { test::fill_screen(rt().screen(), '.', 0x1E); }

TEST(Makewind, SavesTheWindowWithItsShadowAndKillwindPutsItAllBack) {
    test::TestRuntime t;
    dotted_screen();
    SETCOLOR("W/B");
    const std::string before = t.screen().save(0, 0, 24, 79);
    MAKEWIND("WN", 16, 5, 23, 75);

    // W__WN holds rows 16-24, columns 4-75; O__WN the colour before.
    Screen was;
    // The full picture is loaded into a second screen so that the expected part can be cut from it
    // with the same save call.
    was.restore(0, 0, 24, 79, before);
    EXPECT_EQ(t.rt().vars().is_public("W__WN"), true);
    Value image;
    ASSERT_TRUE(t.rt().vars().get("W__WN", image));
    EXPECT_EQ(image.text(), was.save(16, 4, 24, 75));
    Value colour;
    ASSERT_TRUE(t.rt().vars().get("O__WN", colour));
    EXPECT_EQ(colour.text(), "W/B");
    EXPECT_EQ(SETCOLOR(), "N/BG,N/W,,,BG+/N");  // C_POPCOL

    // Frame at rows 16 and 23, columns 5 and 75; shadow 7 on column 4 and row 24.
    const std::map<uint8_t, char> legend = {{0x1E, '.'}, {0x30, 'W'}, {0x07, 's'}};
    // The picture starts at row 15 and column 3, so attrs[1] is row 16 and a string's first
    // character is column 3. That leaves a margin of one untouched cell around window and shadow.
    Picture attrs = test::attr_picture(t.screen(), 15, 3, 24, 76, legend);
    EXPECT_EQ(attrs.front(), std::string(74, '.'));
    EXPECT_EQ(attrs[1], ".." + std::string(71, 'W') + ".");
    for (int r = 17; r <= 23; ++r) EXPECT_EQ(attrs[r - 15], ".s" + std::string(71, 'W') + ".") << r;
    // The shadow is the window moved one column left and one row down: columns 4 to 74, so column
    // 75 of row 24 stays a dot.
    EXPECT_EQ(attrs[9], ".s" + std::string(70, 's') + "..");
    EXPECT_EQ(test::row_text(t.screen(), 16, 5, 7), "┌──");
    EXPECT_EQ(test::row_text(t.screen(), 23, 73, 75), "──┘");

    KILLWIND("WN", 16, 5, 23, 75);
    EXPECT_EQ(t.screen().save(0, 0, 24, 79), before);
    EXPECT_EQ(SETCOLOR(), "W/B");
    EXPECT_FALSE(t.rt().vars().exists("W__WN"));
    EXPECT_FALSE(t.rt().vars().exists("O__WN"));
}

TEST(Makewind, AtColumnZeroSavesFromColumnZeroAndCutsTheShadow) {
    test::TestRuntime t;
    dotted_screen();
    const std::string before = t.screen().save(0, 0, 24, 79);
    MAKEWIND(Args{Value("prg"), 1, 0, 23, 78, Value("N/BG,GR+/B,B,,GR+/B")});
    Value image;
    ASSERT_TRUE(t.rt().vars().get("W__PRG", image));
    Screen was;
    was.restore(0, 0, 24, 79, before);
    // A shadow at column 0 would need column -1, so the saved area starts at column 0 instead.
    EXPECT_EQ(image.text(), was.save(1, 0, 24, 78));
    // Shadow only on row 24, columns 0 to 77; nothing wraps into column 79.
    for (int c = 0; c <= 79; ++c) EXPECT_EQ(t.screen().attr(24, c), c <= 77 ? 7 : 0x1E) << c;
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(t.screen().attr(r, 79), 0x1E) << r;
    KILLWIND("PRG", 1, 0, 23, 78);
    EXPECT_EQ(t.screen().save(0, 0, 24, 79), before);
}

TEST(Makewind, NamesIgnoreCaseAndCountToSevenCharacters) {
    test::TestRuntime t;
    const std::string before = t.screen().save(0, 0, 24, 79);
    MAKEWIND("hl", 3, 3, 8, 30);
    KILLWIND("HL", 3, 3, 8, 30);
    EXPECT_FALSE(t.rt().vars().exists("W__HL"));
    MAKEWIND("helpwindow", 3, 3, 8, 30);
    // Seven characters of the name follow the prefix, so HELPWINDOW and HELPWINXYZ mean the same
    // window and would overwrite each other's save.
    EXPECT_TRUE(t.rt().vars().exists("W__HELPWIN"));
    KILLWIND("HELPWINXYZ", 3, 3, 8, 30);
    EXPECT_FALSE(t.rt().vars().exists("W__HELPWIN"));
    EXPECT_EQ(t.screen().save(0, 0, 24, 79), before);
}

TEST(Killwind, AWindowThatIsNotOpenIsAnUndefinedVariable) {
    test::TestRuntime t;
    std::vector<std::string> seen;
    t.rt().procs().define(kUndefError, [&](Args& a) {
        seen.push_back(arg(a, 2).text() + " " + arg(a, 4).text());
        return Value(false);
    });
    const std::string before = t.screen().save(0, 0, 24, 79);
    SETCOLOR("W/B");
    KILLWIND("NONE", 3, 3, 8, 30);
    // Exactly one error is expected: the close stops at the missing picture and never asks for
    // O__NONE, which is why screen and colour stay as they are.
    EXPECT_EQ(seen, std::vector<std::string>{"undefined identifier W__NONE"});
    EXPECT_EQ(t.screen().save(0, 0, 24, 79), before);
    EXPECT_EQ(SETCOLOR(), "W/B");
}

TEST(Makewind, ReopeningUnderTheSameNameKeepsOnlyTheSecondSave) {
    test::TestRuntime t;
    dotted_screen();
    MAKEWIND("W", 2, 2, 6, 20, "W/R");
    const std::string with_first = t.screen().save(0, 0, 24, 79);
    // This save replaces the first under the same name, so the dots beneath the first window can
    // no longer be brought back by KILLWIND.
    MAKEWIND("W", 2, 2, 6, 20, "N/W");
    KILLWIND("W", 2, 2, 6, 20);
    EXPECT_EQ(t.screen().save(0, 0, 24, 79), with_first);
    // W/R was in force when the second window opened, so that is the colour its save returns.
    EXPECT_EQ(SETCOLOR(), "W/R");
}

TEST(Makewind, XplodeAnimatesOpeningAndClosingToTheSameEnd) {
    test::FilmRuntime f;
    dotted_screen();
    const std::string before = f.screen().save(0, 0, 24, 79);
    MAKEWIND("PLAIN", 5, 10, 15, 60);
    const std::string plain = f.screen().save(0, 0, 24, 79);
    KILLWIND("PLAIN", 5, 10, 15, 60);
    // Without XPLODE nothing waits, so the clock has filmed no picture.
    EXPECT_TRUE(f.shots().empty());

    f.rt().vars().assign("XPLODE", Value(true));
    MAKEWIND("ANIM", 5, 10, 15, 60);
    // Frames grow from the centre by one row and two columns a step; the
    // pictures show every other step or so, the budget holding them.
    ASSERT_GE(f.shots().size(), 3u);
    const Screen& first = f.shots()[0].screen;
    EXPECT_NE(first.ch(5, 10), 0xDA);  // not yet the whole window
    EXPECT_EQ(first.attr(5, 10), 0x1E);
    // The centre of rows 5 to 15 and columns 10 to 60 is row 10, column 35, which even the
    // smallest frames cover.
    EXPECT_EQ(first.attr(10, 35), 0x30);  // but its middle is
    EXPECT_EQ(f.screen().save(0, 0, 24, 79), plain);
    EXPECT_NEAR(f.waited(), kAnimationBudget, 1e-9);

    // Dropping the opening's pictures makes shots()[0] the first step of the close.
    f.clear_shots();
    KILLWIND("ANIM", 5, 10, 15, 60);
    ASSERT_GE(f.shots().size(), 2u);
    // The window shrinks over the restored background: outer ring first.
    EXPECT_EQ(f.shots()[0].screen.ch(5, 10), '.');
    EXPECT_EQ(f.shots()[0].screen.attr(15, 9), 0x1E);  // the shadow is gone
    EXPECT_EQ(f.shots()[0].screen.attr(10, 35), 0x30);  // the middle is still the window
    EXPECT_EQ(f.screen().save(0, 0, 24, 79), before);
}

}  // namespace
}  // namespace vk
