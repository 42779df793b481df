/*
 * Checks the 25 by 80 text page, both directly through Screen and through the xBase-style commands
 * that draw on it. Each cell is a character byte followed by an attribute byte, and whole pages
 * saved as strings serve for comparison before and after. The commands take their colour from
 * SETCOLOR and move the cursor that ROW and COL report, whereas Screen's own calls are given the
 * attribute.
 */
#include "terminal/screen.h"

#include <gtest/gtest.h>

#include "core/output.h"
#include "core/xbase.h"
#include "support/test_support.h"

namespace vk {
namespace {

using test::attr_picture;
using test::row_text;
using test::text_picture;
using Rows = std::vector<std::string>;

TEST(Screen, CellsLieWhereThePcKeepsThem) {
    Screen s;
    s.put(3, 7, 'x', 0x1E);
    // A row takes 160 bytes, so this cell lies at 480 + 14 = 494 and its attribute at 495.
    EXPECT_EQ(s.bytes()[160 * 3 + 2 * 7], 'x');
    EXPECT_EQ(s.bytes()[160 * 3 + 2 * 7 + 1], 0x1E);
    EXPECT_EQ(s.ch(0, 0), ' ');
    EXPECT_EQ(s.attr(24, 79), 0x07);
    // By the same sum this would land at offset 4000, just past the page, and the next one two
    // bytes before its start.
    s.put(25, 0, 'y', 0x70);  // off the screen: ignored
    s.put(0, -1, 'y', 0x70);
    EXPECT_EQ(s.ch(24, 0), ' ');
}

TEST(Screen, SayIsCutAtTheRightEdgeAndLeavesTheCursorBehind) {
    test::TestRuntime t;
    SETCOLOR("W+/B");
    SAY(2, 75, Value("abcdefgh"));
    // Only columns 75 to 79 are left, so five of the eight letters fit.
    EXPECT_EQ(row_text(t.screen(), 2, 73), "  abcde");
    EXPECT_EQ(t.screen().attr(2, 79), 0x1F);
    EXPECT_EQ(t.screen().attr(3, 0), 0x07) << "nothing wraps onto the next row";
    SAY(5, 10, Value("Name"));
    EXPECT_EQ(ROW(), 5);
    EXPECT_EQ(COL(), 14);
    SAY(6, 0, Value::number(12.5, 1));
    // A number is set right-aligned in ten columns, here six blanks and "12.5".
    EXPECT_EQ(row_text(t.screen(), 6, 0, 9), "      12.5");
    SAY(7, 0, Value(true));
    EXPECT_EQ(row_text(t.screen(), 7, 0, 2), ".T.");
}

TEST(Screen, SaveAndRestoreRoundTripsAndCutAtTheEdges) {
    test::TestRuntime t;
    Screen& s = t.screen();
    // The letter depends on row plus column and the attribute on the row, so cells put back in the
    // wrong place are noticed.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) s.put(r, c, static_cast<uint8_t>('A' + (r + c) % 26), static_cast<uint8_t>(r));
    // Two bytes a cell, row by row.
    std::string image = SAVESCREEN(1, 2, 2, 3);
    // Cell (1,2) gives 1 + 2 = 3, the letter D, with attribute 1. The literal is split because E
    // and F would otherwise be read as part of the hex escapes.
    EXPECT_EQ(image, std::string("D\x01" "E\x01" "E\x02" "F\x02", 8));
    struct Rect { int t, l, b, r; std::size_t cells; };
    // The counts are of visible cells: 23,78 to 30,90 is cut to rows 23 and 24 and columns 78 and
    // 79, which makes 4.
    for (Rect rc : {Rect{0, 0, 24, 79, 2000}, Rect{23, 78, 30, 90, 4}, Rect{-3, -3, 0, 1, 2}, Rect{24, 79, 24, 79, 1}}) {
        std::string saved = SAVESCREEN(rc.t, rc.l, rc.b, rc.r);
        EXPECT_EQ(saved.size(), 2 * rc.cells) << rc.t << "," << rc.l;
        std::string whole = SAVESCREEN(0, 0, 24, 79);
        // Wipes the rectangle first; otherwise a RESTSCREEN that did nothing would pass.
        CLEAR_TO(rc.t, rc.l, rc.b, rc.r);
        RESTSCREEN(rc.t, rc.l, rc.b, rc.r, saved);
        EXPECT_EQ(SAVESCREEN(0, 0, 24, 79), whole) << rc.t << "," << rc.l;
    }
    // A short image restores what it holds and leaves the rest.
    RESTSCREEN(0, 0, 0, 3, std::string("zz", 2));
    // The two bytes fill just the first cell; B, C and D are from the pattern above.
    EXPECT_EQ(row_text(s, 0, 0, 3), "zBCD");
}

TEST(Screen, ScrollMovesRowsEitherWayAndBlanksTheRest) {
    test::TestRuntime t;
    Screen& s = t.screen();
    for (int r = 0; r < 5; ++r) s.say(r, 0, std::string(4, static_cast<char>('1' + r)), 0x07);
    SETCOLOR("W/B");
    // A positive count moves the rows up. Only columns 1 and 2 of rows 1 to 3 take part, so the
    // outer digits stay, and the freed row gets the current colour.
    SCROLL(1, 1, 3, 2, 1);
    EXPECT_EQ(text_picture(s, 0, 0, 4, 3), (Rows{"1111", "2332", "3443", "4  4", "5555"}));
    EXPECT_EQ(attr_picture(s, 3, 0, 3, 3, {{0x07, '.'}, {0x17, 'b'}}), (Rows{".bb."}));
    // Negative moves down: the "33" of row 1 arrives in row 3 and the two rows above it are
    // blanked.
    SCROLL(1, 1, 3, 2, -2);
    EXPECT_EQ(text_picture(s, 0, 0, 4, 3), (Rows{"1111", "2  2", "3  3", "4334", "5555"}));
    // A count of 0 blanks the whole rectangle.
    SCROLL(0, 0, 4, 3, 0);
    EXPECT_EQ(text_picture(s, 0, 0, 4, 3), (Rows{"    ", "    ", "    ", "    ", "    "}));
    SCROLL(0, 0, 1, 1, 9);  // more rows than the rectangle has: blanked
    EXPECT_EQ(row_text(s, 0, 0, 1), "  ");
}

TEST(Screen, BoxesAndFrames) {
    test::TestRuntime t;
    FRAME(1, 1, 3, 5, false);
    FRAME(5, 1, 7, 5, true);
    // The border characters run clockwise from the top left corner, and the ninth fills the
    // inside.
    BOX(9, 1, 11, 5, "12345678.");
    // A box of two by two has room for corners only: the first, third, fifth and seventh
    // characters.
    BOX(13, 1, 14, 2, "abcdefgh");
    EXPECT_EQ(text_picture(t.screen(), 1, 1, 14, 5),
              (Rows{"┌───┐", "│   │", "└───┘", "     ", "╔═══╗", "║   ║", "╚═══╝", "     ", "12223", "8...4", "76665",
                    "     ", "ac   ", "ge   "}));
}

TEST(Screen, ClearFillsWithTheStandardColourAndHomesTheCursor) {
    test::TestRuntime t;
    SAY(10, 10, Value("x"));
    SETCOLOR("GR+/R");
    CLEAR_TO(10, 10, 11, 11);
    EXPECT_EQ(attr_picture(t.screen(), 9, 9, 12, 12, {{0x07, '.'}, {0x4E, 'r'}}), (Rows{"....", ".rr.", ".rr.", "...."}));
    EXPECT_EQ(row_text(t.screen(), 10, 10, 10), " ");
    CLEAR();
    EXPECT_EQ(t.screen().attr(0, 0), 0x4E);
    EXPECT_EQ(ROW(), 0);
    EXPECT_EQ(COL(), 0);
}

TEST(Screen, ConsoleOutputWrapsAndScrollsTheScreen) {
    test::TestRuntime t;
    Screen& s = t.screen();
    s.set_cursor(23, 76);
    // Four letters fit before the right edge; the other two go on in row 24.
    console_write(s, "abcdef", 0x07);
    EXPECT_EQ(row_text(s, 23, 76), "abcd");
    EXPECT_EQ(row_text(s, 24, 0, 1), "ef");
    // Marks the top row, so that its loss can be seen after the scroll.
    s.put(0, 0, 't', 0x07);
    console_write(s, "\ngh", 0x07);  // below the last row: the screen moves up
    EXPECT_EQ(row_text(s, 23, 0, 1), "ef");
    EXPECT_EQ(row_text(s, 24, 0, 1), "gh");
    EXPECT_EQ(row_text(s, 22, 76), "abcd");
    EXPECT_EQ(s.ch(0, 0), ' ') << "the top row went off the screen";
    EXPECT_EQ(s.row(), 24);
    EXPECT_EQ(s.col(), 2);
}

TEST(Screen, ReversedBoxDrawsNothing) {
    Screen s;
    // Takes characters and attributes of the full page, so a single changed cell would show.
    std::string before = s.save(0, 0, kRows - 1, kCols - 1);
    s.box(5, 20, 5, 10, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", 0x1E);  // right < left
    s.box(6, 10, 4, 20, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", 0x1E);  // bottom < top
    EXPECT_EQ(s.save(0, 0, kRows - 1, kCols - 1), before);
}

}  // namespace
}  // namespace vk
