/*
 * Checks the routines that write straight to the display buffer: ATT recolours or fills, BXX draws
 * a box with a shadow, XBXX grows one from its centre and IMBOX puts a saved image back from the
 * edges inwards. Most tests cover the screen with dots in attribute 0x30 first, so that a changed
 * cell stands out, and then compare pictures or the rectangle an attribute occupies. The order of
 * the animations is checked twice: as plain step lists from xbxx_growth and imbox_order, and as
 * filmed screens from FilmRuntime.
 */
#include "toolkit/video.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "toolkit/film.h"
#include "toolkit/pause.h"

namespace vk {
namespace {

using test::attr_picture;
using test::text_picture;
using Picture = std::vector<std::string>;

// A screen of dots in cyan on black, so that every write shows.
void dotted_screen() { test::fill_screen(rt().screen(), '.', 0x30); }

std::string rect_text(const Rect& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "-" + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}

// Gives the area of an attribute as text, so that a failed comparison prints both rectangles.
// Stray or missing cells give a text that matches no rectangle.
std::string solid_text(const Screen& s, uint8_t attr) {
    auto r = test::solid_rect(s, attr);
    return r ? rect_text(*r) : "not one rectangle";
}

// c is the untouched background, B the box in attribute 23 (0x17) and s the shadow in attribute 7.
const std::map<uint8_t, char> kLegend = {{0x30, 'c'}, {0x17, 'B'}, {0x07, 's'}};

TEST(Att, FillsOrRecoloursTheRectangle) {
    test::TestRuntime t;
    dotted_screen();
    // The number of arguments decides what is written: with six, the last one's character goes
    // into the cells together with the attribute; with five or seven only the attribute changes.
    ATT(Args{0, 0, 24, 79, 3, Value("\xB1")});
    EXPECT_EQ(solid_text(t.screen(), 3), "0,0-24,79");
    EXPECT_EQ(t.screen().ch(0, 0), 0xB1);
    EXPECT_EQ(t.screen().ch(24, 79), 0xB1);

    ATT(Args{0, 0, 24, 79, 0x1E});  // five arguments: the characters stay
    EXPECT_EQ(solid_text(t.screen(), 0x1E), "0,0-24,79");
    EXPECT_EQ(t.screen().ch(12, 40), 0xB1);

    ATT(Args{2, 2, 3, 4, 7, Value("x"), Value("y")});  // seven: attributes only
    EXPECT_EQ(solid_text(t.screen(), 7), "2,2-3,4");
    EXPECT_EQ(t.screen().ch(2, 2), 0xB1);

    ATT(Args{5, 5, 5, 6, 9, Value("")});  // six with an empty text: code 0
    EXPECT_EQ(t.screen().ch(5, 5), 0);
    EXPECT_EQ(t.screen().attr(5, 6), 9);
}

TEST(Att, ReversedRectanglesChangeNothing) {
    test::TestRuntime t;
    dotted_screen();
    std::string before = t.screen().save(0, 0, 24, 79);
    // Bottom above top here, right before left in the next call: both count as empty, and the
    // corners are not swapped.
    ATT(Args{5, 10, 4, 20, 7});
    ATT(Args{5, 20, 5, 10, 7, Value("x")});
    EXPECT_EQ(t.screen().save(0, 0, 24, 79), before);
}

TEST(Att, CutsFractionsTakesMissingAsZeroAndUsesTheLowByte) {
    test::TestRuntime t;
    dotted_screen();
    // top 1.9 -> 1, left "x" -> 0, bottom 2.5 -> 2, right 3.7 -> 3, attr 0x1FF -> 0xFF
    ATT(Args{1.9, Value("x"), 2.5, 3.7, 0x1FF});
    EXPECT_EQ(solid_text(t.screen(), 0xFF), "1,0-2,3");
    // The rectangle becomes 0,0-0,0, which still is one cell, not an empty area.
    ATT(Args{});  // everything 0: the top-left cell gets attribute 0
    EXPECT_EQ(t.screen().attr(0, 0), 0);
    EXPECT_EQ(t.screen().ch(0, 0), '.');
}

TEST(Video, MonochromeModeWritesTheSameDisplayBuffer) {
    test::TestRuntime colour(true);
    EXPECT_EQ(video_mode(), 3);
    // The second runtime is created while the first still lives, and from here on the free
    // functions work on the newer one.
    test::TestRuntime mono(false);
    EXPECT_EQ(video_mode(), 7);
    ATT(Args{0, 0, 0, 0, 0x70, Value("M")});
    EXPECT_EQ(&video_buffer(), &mono.screen());
    EXPECT_EQ(mono.screen().ch(0, 0), 'M');
    EXPECT_EQ(mono.screen().attr(0, 0), 0x70);
}

// BXX(5, 10, 9, 30, 23, code, 7, "") seen through rows 4-11, columns 8-32.
struct ShadowCase {
    int code;
    Picture attrs;
};

class BxxShadow : public testing::TestWithParam<ShadowCase> {};

TEST_P(BxxShadow, RecoloursOnlyTheShadowStrips) {
    test::TestRuntime t;
    dotted_screen();
    // The box covers rows 5 to 9 and columns 10 to 30, so in the pictures below it starts in the
    // second line at the third character. The text picture is the same for every code, because a
    // shadow changes attributes and never characters.
    BXX(Args{5, 10, 9, 30, 23, GetParam().code, 7, Value("")});
    EXPECT_EQ(text_picture(t.screen(), 4, 8, 11, 32), (Picture{
                                                          ".........................",
                                                          "..┌───────────────────┐..",
                                                          "..│                   │..",
                                                          "..│                   │..",
                                                          "..│                   │..",
                                                          "..└───────────────────┘..",
                                                          ".........................",
                                                          ".........................",
                                                      }));
    EXPECT_EQ(attr_picture(t.screen(), 4, 8, 11, 32, kLegend), GetParam().attrs);
}

// The shadow is the box moved by one row and one column, less what the box itself covers. Codes 1,
// 3, 7 and 9 point to the corners as on a numeric keypad. Code 3 moves it down and right to rows 6
// to 10 and columns 11 to 31, which leaves column 31 and row 10 showing.
INSTANTIATE_TEST_SUITE_P(
    Codes, BxxShadow,
    testing::Values(ShadowCase{1,
                               {
                                   "ccccccccccccccccccccccccc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBcc",
                                   "csBBBBBBBBBBBBBBBBBBBBBcc",
                                   "csBBBBBBBBBBBBBBBBBBBBBcc",
                                   "csBBBBBBBBBBBBBBBBBBBBBcc",
                                   "csBBBBBBBBBBBBBBBBBBBBBcc",
                                   "csssssssssssssssssssssccc",
                                   "ccccccccccccccccccccccccc",
                               }},
                    ShadowCase{3,
                               {
                                   "ccccccccccccccccccccccccc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBcc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBsc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBsc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBsc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBsc",
                                   "cccsssssssssssssssssssssc",
                                   "ccccccccccccccccccccccccc",
                               }},
                    ShadowCase{9,
                               {
                                   "cccsssssssssssssssssssssc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBsc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBsc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBsc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBsc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBcc",
                                   "ccccccccccccccccccccccccc",
                                   "ccccccccccccccccccccccccc",
                               }},
                    ShadowCase{7,
                               {
                                   "csssssssssssssssssssssccc",
                                   "csBBBBBBBBBBBBBBBBBBBBBcc",
                                   "csBBBBBBBBBBBBBBBBBBBBBcc",
                                   "csBBBBBBBBBBBBBBBBBBBBBcc",
                                   "csBBBBBBBBBBBBBBBBBBBBBcc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBcc",
                                   "ccccccccccccccccccccccccc",
                                   "ccccccccccccccccccccccccc",
                               }},
                    ShadowCase{5,  // not a position code: no shadow
                               {
                                   "ccccccccccccccccccccccccc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBcc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBcc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBcc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBcc",
                                   "ccBBBBBBBBBBBBBBBBBBBBBcc",
                                   "ccccccccccccccccccccccccc",
                                   "ccccccccccccccccccccccccc",
                               }}),
    [](const testing::TestParamInfo<ShadowCase>& i) { return "code" + std::to_string(i.param.code); });

// Boxes drawn with a frame whose nine positions are the letters A to I.
struct ShapeCase {
    const char* name;
    int top, left, bottom, right;
    Picture text;  // rows 1 to 7, columns 1 to 7
};

// Runs small boxes whose sides fall together, where the order of the writes decides which frame
// character remains.
class BoxShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(BoxShapes, LaterWritesWinInBxxAndXbxxAlike) {
    const ShapeCase& s = GetParam();
    // Both routines must end with the same picture. A single row keeps the bottom characters G, F
    // and E, a single column keeps the right side C, D and E, and a single cell keeps E, the
    // bottom right corner.
    for (bool growing : {false, true}) {
        SCOPED_TRACE(growing ? "XBXX" : "BXX");
        test::TestRuntime t;
        dotted_screen();
        if (growing)
            XBXX(s.top, s.left, s.bottom, s.right, 0x17, 0, 7, "ABCDEFGHI", 0);
        else
            BXX(s.top, s.left, s.bottom, s.right, 0x17, 0, 7, "ABCDEFGHI");
        EXPECT_EQ(text_picture(t.screen(), 1, 1, 7, 7), s.text);
        // Shadow code 0 draws no shadow, so the box attribute must cover exactly the given
        // rectangle.
        EXPECT_EQ(solid_text(t.screen(), 0x17), rect_text(Rect{s.top, s.left, s.bottom, s.right}));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BoxShapes,
                         testing::Values(ShapeCase{"threeByFive", 2, 2, 4, 6,
                                                   {".......", ".ABBBC.", ".HIIID.", ".GFFFE.", ".......",
                                                    ".......", "......."}},
                                         ShapeCase{"oneRow", 2, 2, 2, 6,
                                                   {".......", ".GFFFE.", ".......", ".......", ".......",
                                                    ".......", "......."}},
                                         ShapeCase{"oneColumn", 2, 3, 6, 3,
                                                   {".......", "..C....", "..D....", "..D....", "..D....",
                                                    "..E....", "......."}},
                                         ShapeCase{"oneCell", 3, 3, 3, 3,
                                                   {".......", ".......", "..E....", ".......", ".......",
                                                    ".......", "......."}}),
                         [](const testing::TestParamInfo<ShapeCase>& i) { return i.param.name; });

TEST(Bxx, EightCharacterFrameFillsWithCodeZeroWhereXbxxKeepsTheCharacters) {
    test::TestRuntime t;
    dotted_screen();
    // The ninth frame character is the filling. With eight there is none: BXX writes code 0
    // inside, while XBXX only recolours the inside and the dots remain.
    BXX(2, 2, 4, 6, 0x17, 0, 7, "ABCDEFGH");
    XBXX(2, 12, 4, 16, 0x17, 0, 7, "ABCDEFGH", 0);
    EXPECT_EQ(t.screen().ch(3, 4), 0);
    EXPECT_EQ(t.screen().ch(3, 14), '.');
    EXPECT_EQ(t.screen().attr(3, 14), 0x17);
    EXPECT_EQ(test::row_text(t.screen(), 3, 12, 16), "H...D");
}

TEST(Bxx, ShadowIsCutAtTheScreenEdges) {
    test::TestRuntime t;
    dotted_screen();
    // The shadow would take rows 2 to 24 and columns -1 to 77. Column -1 is dropped, which leaves
    // row 24 from column 0 to 77.
    BXX(Args{1, 0, 23, 78, 48, 1, 7, Value("")});
    // Column -1 lies off the screen; row 24 gets the lower strip.
    EXPECT_EQ(solid_text(t.screen(), 7), "24,0-24,77");
    // In a buffer addressed cell by cell, column -1 is column 79 of the row above, so a missing
    // check would show here.
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(t.screen().attr(r, 79), 0x30) << "row " << r;

    // A box on the last row: its shadow row 25 is not drawn, nothing wraps.
    dotted_screen();
    BXX(Args{20, 10, 24, 30, 48, 3, 7, Value("")});
    EXPECT_EQ(solid_text(t.screen(), 7), "21,31-24,31");
    // Row 25 taken round to the start of the buffer would land in row 0, from column 11 on.
    EXPECT_EQ(t.screen().attr(0, 11), 0x30);
}

TEST(Bxx, NegativeShadowAttributeMeansSeven) {
    test::TestRuntime t;
    dotted_screen();
    BXX(Args{5, 10, 9, 30, 23, 3, -1, Value("")});
    // Cell 10,31 is the outer corner of a code 3 shadow for this box.
    EXPECT_EQ(t.screen().attr(10, 31), 7);
}

TEST(Xbxx, PhaseOnePaintsTheCentreRowOutwardsAtOnce) {
    std::vector<GrowthStep> steps = xbxx_growth(5, 10, 15, 50, 50);
    // Step 30 is read below, so a shorter list has to stop the test here.
    ASSERT_GE(steps.size(), 31u);
    // Columns 29 and 31 first, 15 and 45 last, one cell of row 10 each.
    EXPECT_EQ(rect_text(steps[0].paint), "10,29-10,29");
    EXPECT_EQ(rect_text(steps[1].paint), "10,31-10,31");
    EXPECT_EQ(rect_text(steps[28].paint), "10,15-10,15");
    EXPECT_EQ(rect_text(steps[29].paint), "10,45-10,45");
    for (int i = 0; i < 30; ++i) EXPECT_EQ(steps[i].pause, 0);
    // Then the first ring: its top row spans the whole centre line.
    EXPECT_EQ(rect_text(steps[30].paint), "10,15-10,45");
}

TEST(Xbxx, GrowsRingByRingWithAPauseBetween) {
    test::FilmRuntime f;
    dotted_screen();
    XBXX(Args{5, 10, 15, 50, 0x4F, 0, 0, Value(""), 50});
    std::vector<std::string> frames;
    for (const auto& shot : f.shots()) frames.push_back(solid_text(shot.screen, 0x4F));
    // Each ring adds one row and one column on every side, so five rings lead from the centre line
    // to the full box. Steps may be missing from the film, since short pauses are joined, but
    // their order must hold.
    EXPECT_TRUE(test::steps_in_order(frames, {"10,15-10,45", "9,14-11,46", "8,13-12,47", "7,12-13,48",
                                              "6,11-14,49", "5,10-15,50"}))
        << ::testing::PrintToString(frames);
    EXPECT_EQ(solid_text(f.screen(), 0x4F), "5,10-15,50");
    EXPECT_EQ(f.screen().ch(5, 10), 0xDA);
    EXPECT_EQ(f.screen().ch(15, 50), 0xD9);
    EXPECT_EQ(f.screen().ch(10, 30), ' ');
    // Five pauses of ten units: at 125 ms together they would exceed an
    // animation's budget, which holds them to it; pauses shorter than a
    // frame are shown together.
    EXPECT_GE(f.term().presents(), 3);
    EXPECT_LE(f.term().presents(), 5);
    EXPECT_NEAR(f.waited(), kAnimationBudget, 1e-9);
}

TEST(Xbxx, TwoRowBoxAddsItsSecondRowAfterOnePause) {
    test::FilmRuntime f;
    dotted_screen();
    XBXX(5, 10, 6, 40, 0x4F, 0, 0, "", 50);
    // The centre row of rows 5 and 6 is 5, so the first picture shows that row alone and the only
    // pause comes before row 6. The assertion also guards the access to the first shot.
    ASSERT_EQ(f.shots().size(), 1u);
    EXPECT_EQ(solid_text(f.shots()[0].screen, 0x4F), "5,10-5,40");
    EXPECT_EQ(solid_text(f.screen(), 0x4F), "5,10-6,40");
}

TEST(Xbxx, OneColumnBoxAppearsWithoutAPause) {
    test::FilmRuntime f;
    dotted_screen();
    XBXX(5, 20, 15, 20, 0x4F, 0, 0, "", 50);
    // No shots means that the clock was never asked to wait, although a speed of 50 was given.
    EXPECT_TRUE(f.shots().empty());
    EXPECT_EQ(solid_text(f.screen(), 0x4F), "5,20-15,20");
}

TEST(Xbxx, OutOfRangeCornersBecomeTheScreenEdges) {
    test::TestRuntime t;
    dotted_screen();
    // A top or left off the screen becomes 0, and a bottom or right off the screen becomes 24 or
    // 79. Top 30 and left 90 therefore go to 0,0, not to the nearest edge.
    XBXX(Args{30, 90, 40, 100, 0x1F, 0, 0, Value(""), 0});
    EXPECT_EQ(solid_text(t.screen(), 0x1F), "0,0-24,79");
    EXPECT_EQ(t.screen().ch(0, 0), 0xDA);
    EXPECT_EQ(t.screen().ch(24, 79), 0xD9);
    dotted_screen();
    // Top -3 becomes 0 and bottom 2 is valid and stays. Right 1 lies before left 4, so it is
    // replaced by 79 instead of being swapped.
    XBXX(Args{-3, 4, 2, 1, 0x1F, 0, 0, Value(""), 0});  // negative top; right left of left
    EXPECT_EQ(solid_text(t.screen(), 0x1F), "0,4-2,79");
}

// IMBOX order as runs: "r2:5-8" a row, "c5:2-4" a column.
std::vector<std::string> runs(const std::vector<WipeStep>& order) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i + 1;
        // The first two cells settle the direction. A run of one cell has no second one in its row
        // and is written as a column.
        bool is_row = j < order.size() && order[j].row == order[i].row;
        // A run goes on only while the next cell adjoins the last, so a jump back to the start of
        // a line begins a new run even in the same row or column.
        while (j < order.size() && (is_row ? order[j].row == order[i].row && order[j].col == order[j - 1].col + 1
                                           : order[j].col == order[i].col && order[j].row == order[j - 1].row + 1))
            ++j;
        const WipeStep& a = order[i];
        const WipeStep& b = order[j - 1];
        out.push_back(is_row ? "r" + std::to_string(a.row) + ":" + std::to_string(a.col) + "-" + std::to_string(b.col)
                             : "c" + std::to_string(a.col) + ":" + std::to_string(a.row) + "-" + std::to_string(b.row));
        i = j;
    }
    return out;
}

TEST(Imbox, ThreeRowsGoTopBottomLeftRightThenMiddle) {
    std::vector<WipeStep> order = imbox_order(2, 5, 4, 8, 5);
    // Corner cells appear twice, once in a row and once in a column: the columns run from row 2 to
    // 4 although both of those rows are done.
    EXPECT_EQ(runs(order), (std::vector<std::string>{"r2:5-8", "r4:5-8", "c5:2-4", "c8:2-4", "r3:5-8"}));
    EXPECT_EQ(order.front().pause, 5);  // row cells wait speed units,
    // The two rows of four cells fill steps 0 to 7, so step 8 is the first column cell, and 5 / 2
    // is cut to 2.
    EXPECT_EQ(order[8].pause, 2);       // column cells half of it, cut
}

TEST(Imbox, NarrowTallBoxStopsColumnStepsOnceTheyLeaveIt) {
    // The left column step moves from 20 to 21 and the right one from 21 to 20; the next would be
    // 22 and 19, outside the box, so they stop. The row steps go on in pairs until all ten rows
    // are covered.
    std::vector<WipeStep> order = imbox_order(5, 20, 14, 21, 20);
    EXPECT_EQ(runs(order), (std::vector<std::string>{"r5:20-21", "r14:20-21", "c20:5-14", "c21:5-14", "r6:20-21",
                                                     "r13:20-21", "c21:5-14", "c20:5-14", "r7:20-21", "r12:20-21",
                                                     "r8:20-21", "r11:20-21", "r9:20-21", "r10:20-21"}));
}

std::string image_of(int cells, char ch, uint8_t attr) {
    std::string image;
    // An image stores two bytes per cell, the character and then its attribute.
    for (int i = 0; i < cells; ++i) image += std::string(1, ch) + static_cast<char>(attr);
    return image;
}

TEST(Imbox, PutsTheImageBackAndWritesNothingElse) {
    test::TestRuntime t;
    dotted_screen();
    // Ten rows of two columns make the 20 cells of the image; its length has to fit the rectangle.
    IMBOX(Args{5, 20, 14, 21, Value(image_of(20, 'o', 0x4E)), 20});
    EXPECT_EQ(solid_text(t.screen(), 0x4E), "5,20-14,21");
    // The dots in columns 19 and 22 show that nothing beside the box was written.
    EXPECT_EQ(test::row_text(t.screen(), 9, 19, 22), ".oo.");
}

TEST(Imbox, IsSeenClosingInFromTheEdges) {
    test::FilmRuntime f;
    dotted_screen();
    IMBOX(Args{5, 20, 8, 49, Value(image_of(120, 'o', 0x4E)), 20});
    // Guards the access to the first shot and demands that the closing in is really spread over
    // several pictures.
    ASSERT_GE(f.shots().size(), 3u);
    // The first picture, a quarter of the way in, shows the top row whole
    // and the bottom row begun; the rows between are still to come.
    const Screen& first = f.shots().front().screen;
    EXPECT_EQ(first.attr(5, 20), 0x4E);
    EXPECT_EQ(first.attr(5, 49), 0x4E);
    EXPECT_EQ(first.attr(8, 20), 0x4E);
    // The bottom row is painted from left to right, so its last cell is the last of it to change.
    EXPECT_EQ(first.attr(8, 49), 0x30);
    // The left column comes after both rows, so this cell still has the background.
    EXPECT_EQ(first.attr(6, 20), 0x30);
    EXPECT_EQ(solid_text(f.screen(), 0x4E), "5,20-8,49");
    // At most one picture per frame's worth of waiting; the 64 ms this
    // message-sized box's units ask for are held to the budget.
    EXPECT_EQ(f.term().presents(), static_cast<int>(f.shots().size()));
    EXPECT_NEAR(f.waited(), kAnimationBudget, 1e-9);
}

}  // namespace
}  // namespace vk
