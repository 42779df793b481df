/*
 * Checks MAKEBOX and UNBOX, which draw a box and take it away again, and the animations of boxes,
 * windows and explosions. The text MAKEBOX returns ties the two together: 30 characters of old
 * colour, 8 digits for the saved area, then two bytes for each cell, so that UNBOX can put back
 * screen and colour from it. The usual pattern is to save the whole screen, draw, close and
 * compare. The toolkit calls work on the current run time, so one has to be alive before the first
 * of them.
 */
#include "toolkit/boxes.h"

#include <gtest/gtest.h>

#include <tuple>

#include "formats/memfile.h"
#include "core/errors.h"
#include "core/xbase.h"
#include "runtime/data/data_fixture.h"
#include "support/test_support.h"
#include "toolkit/colours.h"
#include "toolkit/explode.h"
#include "toolkit/film.h"
#include "toolkit/pause.h"
#include "toolkit/windows.h"

namespace vk {
namespace {

using Picture = std::vector<std::string>;

// A screen of dots in yellow on blue, so that every write shows.
void dotted_screen() { test::fill_screen(rt().screen(), '.', 0x1E); }

TEST(Makebox, DrawsInTheBoxColourWithTheToolkitShadowAndKeepsTheOldColour) {
    test::TestRuntime t;
    dotted_screen();
    SETCOLOR("W/B");
    std::string before = t.screen().save(0, 0, 24, 79);
    std::string h = MAKEBOX(8, 30, 12, 50, "N/BG,N/W,,,BG+/N");
    // The pictures start at row 7, column 28, so they take in a margin around the box. The shadow
    // leaves characters alone: its cells still show dots here, and only the attribute picture
    // below tells them from the background, as 's' for 0x07.
    EXPECT_EQ(test::text_picture(t.screen(), 7, 28, 14, 52), (Picture{
                                                                  ".........................",
                                                                  "..┌───────────────────┐..",
                                                                  "..│                   │..",
                                                                  "..│                   │..",
                                                                  "..│                   │..",
                                                                  "..└───────────────────┘..",
                                                                  ".........................",
                                                                  ".........................",
                                                              }));
    EXPECT_EQ(test::attr_picture(t.screen(), 7, 28, 14, 52, {{0x1E, '.'}, {0x30, 'B'}, {0x07, 's'}}),
              (Picture{
                  ".........................",
                  "..BBBBBBBBBBBBBBBBBBBBB..",
                  ".sBBBBBBBBBBBBBBBBBBBBB..",
                  ".sBBBBBBBBBBBBBBBBBBBBB..",
                  ".sBBBBBBBBBBBBBBBBBBBBB..",
                  ".sBBBBBBBBBBBBBBBBBBBBB..",
                  ".sssssssssssssssssssss...",
                  ".........................",
              }));
    EXPECT_EQ(SETCOLOR(), "N/BG,N/W,,,BG+/N");
    ASSERT_EQ(h.size(), 302u);  // 30 + 8 + 6 rows x 22 columns x 2
    EXPECT_EQ(h.substr(0, 30), "W/B" + std::string(27, ' '));
    // Two digits each for top 8, left 29, bottom 13 and right 50: the box itself, widened by the
    // shadow's column on the left and its row below.
    EXPECT_EQ(h.substr(30, 8), "08291350");

    UNBOX(h);
    EXPECT_EQ(t.screen().save(0, 0, 24, 79), before);
    EXPECT_EQ(SETCOLOR(), "W/B");
}

// One shadow code and the area its handle must name. The size follows from the digits: 08291350
// gives 13 - 8 + 1 = 6 rows and 50 - 29 + 1 = 22 columns, so the handle is 38 + 2 x 6 x 22 = 302
// characters long.
struct AreaCase {
    int shadow;
    const char* coords;
    int rows, cols;
};

class MakeboxArea : public testing::TestWithParam<AreaCase> {};

TEST_P(MakeboxArea, SavesTheBoxAndWhatItsShadowCovers) {
    const AreaCase& c = GetParam();
    test::TestRuntime t;
    dotted_screen();
    std::string before = t.screen().save(0, 0, 24, 79);
    std::string h = MAKEBOX(8, 30, 12, 50, "N/BG", c.shadow);
    EXPECT_EQ(h.substr(30, 8), c.coords);
    EXPECT_EQ(h.size(), 38u + 2u * c.rows * c.cols);
    // The saved image is the screen of that area as it was.
    int top = std::stoi(h.substr(30, 2)), left = std::stoi(h.substr(32, 2));
    int bottom = std::stoi(h.substr(34, 2)), right = std::stoi(h.substr(36, 2));
    // By now MAKEBOX has drawn over the screen of t, so the earlier picture goes onto a second
    // one, from which the same rectangle can be cut for the comparison.
    test::TestRuntime fresh;
    fresh.screen().restore(0, 0, 24, 79, before);
    EXPECT_EQ(h.substr(38), fresh.screen().save(top, left, bottom, right));
}

// Codes 1 and 7 widen the area by a column on the left, 3 and 9 by one on the right; 1 and 3 add
// the row below, 7 and 9 the row above. With 0 and 4 the area is the bare box of 5 x 21 cells.
INSTANTIATE_TEST_SUITE_P(Shadows, MakeboxArea,
                         testing::Values(AreaCase{1, "08291350", 6, 22}, AreaCase{3, "08301351", 6, 22},
                                         AreaCase{9, "07301251", 6, 22}, AreaCase{7, "07291250", 6, 22},
                                         AreaCase{0, "08301250", 5, 21}, AreaCase{4, "08301250", 5, 21}),
                         [](const testing::TestParamInfo<AreaCase>& i) {
                             return "code" + std::to_string(i.param.shadow);
                         });

TEST(Makebox, BoxAtTheScreenEdgeSavesTheWholeScreen) {
    test::TestRuntime t;
    dotted_screen();
    std::string before = t.screen().save(0, 0, 24, 79);
    std::string h = MAKEBOX(0, 0, 24, 79, "W/R");
    // The shadow's extra column and row would lie off the screen, so the saved area stops at its
    // edges.
    EXPECT_EQ(h.substr(30, 8), "00002479");
    EXPECT_EQ(h.substr(38), before);
    UNBOX(h);
    EXPECT_EQ(t.screen().save(0, 0, 24, 79), before);
}

TEST(Makebox, FourArgumentsDrawInTheCurrentColourAndUnboxKeepsIt) {
    test::TestRuntime t;
    SETCOLOR("GR+/R");
    std::string h = MAKEBOX(Args{2, 2, 5, 10}).text();
    // Bright yellow, 14, on red, 4, makes 4 x 16 + 14 = 0x4E. The cell is inside the box, not on
    // its frame.
    EXPECT_EQ(t.screen().attr(3, 5), 0x4E);
    UNBOX(Args{Value(h)});
    EXPECT_EQ(SETCOLOR(), "GR+/R");
}

TEST(Makebox, FollowsTheToolkitVariablesAfreshEachTime) {
    test::TestRuntime t;
    INITSUP();
    t.rt().vars().assign("C_SHADATT", Value(4));
    MAKEBOX(8, 30, 12, 50, "N/BG");
    // Row 13 is just below the box, and column 30 lies within the shadow's strip there, so this
    // cell carries the shadow's attribute.
    EXPECT_EQ(t.screen().attr(13, 30), 7);  // INITCOL put the shadow back to 7
}

TEST(Unbox, RestoresOnlyTheFirstThirtyCharactersOfALongColour) {
    test::TestRuntime t;
    const std::string colour = "W/B,GR+/R,N/N,N/N,W/N,W/B,N/BG,GR+/R";
    SETCOLOR(colour);
    UNBOX(MAKEBOX(3, 3, 6, 20, "N/W"));
    // The colour has 36 characters, and the 30 that fit into the handle end right after "N/BG", so
    // just the last pair is lost.
    EXPECT_EQ(SETCOLOR(), colour.substr(0, 30));
}

TEST(Unbox, OverlappingBoxesClosedInEitherOrder) {
    test::TestRuntime t;
    dotted_screen();
    const std::string original = t.screen().save(0, 0, 24, 79);

    std::string first = MAKEBOX(5, 5, 12, 40, "N/BG");
    const std::string with_first = t.screen().save(0, 0, 24, 79);
    std::string second = MAKEBOX(9, 20, 16, 60, "W+/R");
    UNBOX(second);
    UNBOX(first);
    EXPECT_EQ(t.screen().save(0, 0, 24, 79), original);

    first = MAKEBOX(5, 5, 12, 40, "N/BG");
    second = MAKEBOX(9, 20, 16, 60, "W+/R");
    UNBOX(first);   // closed first: the second box's cells over it come back with it
    UNBOX(second);  // and the second's image brings back the part of the first it covered
    const std::string now = t.screen().save(0, 0, 24, 79);
    Screen want;
    want.restore(0, 0, 24, 79, original);
    Screen first_drawn;
    first_drawn.restore(0, 0, 24, 79, with_first);
    // The second box's saved area, shadow included, is rows 9 to 17 and columns 19 to 60. There
    // the screen looks as it did with the first box alone; everywhere else it is the original.
    want.restore(9, 19, 17, 60, first_drawn.save(9, 19, 17, 60));
    EXPECT_EQ(now, want.save(0, 0, 24, 79));
}

TEST(Unbox, WholeScreenAndRectangleImagesLeaveTheColourAlone) {
    test::TestRuntime t;
    dotted_screen();
    const std::string whole = SAVESCREEN(0, 0, 24, 79);
    const std::string part = SAVESCREEN(3, 4, 5, 9);
    SETCOLOR("W/R");
    // On a cleared screen the restored cells stand out: the blank still at 0,0 shows that the
    // small image did not spill over the whole screen.
    CLEAR();
    UNBOX(Args{Value(part), 3, 4, 5, 9});
    EXPECT_EQ(SAVESCREEN(3, 4, 5, 9), part);
    EXPECT_EQ(t.screen().ch(0, 0), ' ');
    UNBOX(Args{Value(whole), Value()});
    EXPECT_EQ(SAVESCREEN(0, 0, 24, 79), whole);
    EXPECT_EQ(SETCOLOR(), "W/R");
}

TEST(Unbox, TextThatIsNoHandleRaisesAnErrorAndWritesNothing) {
    test::TestRuntime t;
    std::vector<std::string> infos;
    // The handler returns instead of throwing, so the loop below runs through every bad text and
    // one message is gathered for each.
    t.rt().procs().define(kMiscError, [&](Args& a) {
        infos.push_back(arg(a, 2).text());
        return Value(false);
    });
    dotted_screen();
    const std::string before = t.screen().save(0, 0, 24, 79);
    SETCOLOR("W/B");
    const std::string handle = MAKEBOX(8, 30, 12, 50, "N/BG");
    // Takes the box away without UNBOX, which leaves the colour at N/BG while the handle holds
    // W/B. Cells written or a colour put back by a rejected text would therefore show in the last
    // two checks.
    t.screen().restore(0, 0, 24, 79, before);
    const std::string not_handles[] = {
        "",
        "short",
        handle.substr(0, 30) + "0829x350" + handle.substr(38),      // not digits
        handle.substr(0, 30) + "08291399" + handle.substr(38),      // right beyond the screen
        handle.substr(0, handle.size() - 2),                        // image too short
        handle.substr(0, 30) + "12291050" + handle.substr(38),      // bottom above top
    };
    for (const std::string& s : not_handles) UNBOX(s);
    EXPECT_EQ(infos, std::vector<std::string>(std::size(not_handles), "not a box handle"));
    EXPECT_EQ(t.screen().save(0, 0, 24, 79), before);
    EXPECT_EQ(SETCOLOR(), "N/BG");
}

// How long the animations wait on a real clock, measured on the test clock.
TEST(BoxAnimation, MessageBoxAndFullScreenEachWayTakeTheirBudget) {
    // Both ask for more than the budget (a message box 50 ms to grow and 55
    // ms to wipe, the whole screen far more), so both take just that.
    const double budget = kAnimationBudget;
    struct Case {
        int top, left, bottom, right;
        double grow_min, grow_max, wipe_min, wipe_max;
    } cases[] = {
        {8, 30, 11, 48, budget - 1e-9, budget + 1e-9, budget - 1e-9, budget + 1e-9},  // a one-line message box
        {0, 0, 24, 79, budget - 1e-9, budget + 1e-9, budget - 1e-9, budget + 1e-9},   // the whole screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bottom - c.top + 1) + " rows");
        test::FilmRuntime f;
        std::string h = MAKEBOX(c.top, c.left, c.bottom, c.right, "N/BG");
        const double grow = f.waited();
        const int grow_presents = f.term().presents();
        EXPECT_GE(grow, c.grow_min);
        EXPECT_LE(grow, c.grow_max);
        // Starts the waiting time afresh, so that waited() below measures the wipe alone. The
        // count of presents runs on, which is why grow_presents is subtracted from it.
        f.clear_shots();
        UNBOX(h);
        const double wipe = f.waited();
        EXPECT_GE(wipe, c.wipe_min);
        EXPECT_LE(wipe, c.wipe_max);
        // One picture for every wait, never more.
        EXPECT_EQ(f.term().presents() - grow_presents, static_cast<int>(f.shots().size()));
    }
}

// With the animate setting off every animation draws its last picture at
// once: nothing is shown or waited, and the screen ends as it would have.
TEST(BoxAnimation, WithAnimationsOffNothingIsShownOrWaitedAndTheScreensAgree) {
    auto run = [](bool animate) {
        test::FilmRuntime f;
        f.rt().settings().animate = animate;
        f.rt().vars().assign("XPLODE", Value(true));
        std::vector<std::string> screens;
        std::string h = MAKEBOX(8, 30, 11, 48, "N/BG");
        screens.push_back(f.screen().save(0, 0, 24, 79));
        UNBOX(h);
        screens.push_back(f.screen().save(0, 0, 24, 79));
        MAKEWIND("W", 3, 3, 20, 70);
        screens.push_back(f.screen().save(0, 0, 24, 79));
        KILLWIND("W", 3, 3, 20, 70);
        screens.push_back(f.screen().save(0, 0, 24, 79));
        std::string image = EXPLODE(3, 1, 9, 78, "GR+/R", "W+/RB", false);
        screens.push_back(f.screen().save(0, 0, 24, 79));
        IMPLODE(3, 1, 9, 78, "GR+/R", "W+/RB", false, image);
        screens.push_back(f.screen().save(0, 0, 24, 79));
        return std::tuple{screens, f.term().presents(), f.waited()};
    };
    auto [animated, animated_presents, animated_wait] = run(true);
    auto [still, still_presents, still_wait] = run(false);
    // Six calls in run() draw or close something, so more than six presents mean that at least one
    // of them showed several pictures.
    EXPECT_GT(animated_presents, 6);
    EXPECT_GT(animated_wait, 0.1);
    EXPECT_EQ(still_presents, 0);
    EXPECT_EQ(still_wait, 0.0);
    // Compared inside EXPECT_TRUE, so that a failure does not print the raw bytes of all the saved
    // screens.
    EXPECT_TRUE(still == animated);
}

// Only a COLORS.MEM can turn the exploding drawing off: INITCOL puts it
// back on otherwise.
class PlainBoxes : public test::DataTest {};

// Boxes whose corners MAKEBOX had to correct (reversed, off the screen):
// UNBOX puts back everything the drawing covered, exploding or plain.
void expect_unbox_restores_corrected_boxes(const char* drawing) {
    std::vector<std::string> raised;
    // An error raised by UNBOX is noted and then breaks out to begin_sequence, so a bad case fails
    // its checks and the loop still goes on to the next one.
    rt().procs().define(kMiscError, [&](Args& a) -> Value {
        raised.push_back(arg(a, 2).text());
        throw BreakSignal{};
    });
    struct Case { int top, left, bottom, right; } cases[] = {
        {10, 50, 5, 20},    // both pairs reversed
        {5, 50, 10, 20},    // columns reversed
        {-3, -5, 30, 90},   // every corner off the screen
        {20, 70, 30, 90},   // partly off
        {30, 0, 35, 10},    // wholly below the screen
    };
    for (const Case& c : cases) {
        raised.clear();
        dotted_screen();
        const std::string before = rt().screen().save(0, 0, 24, 79);
        std::string h = MAKEBOX(c.top, c.left, c.bottom, c.right, "W+/R");
        EXPECT_TRUE(begin_sequence([&] { UNBOX(h); })) << drawing << " " << c.top << "," << c.left;
        EXPECT_TRUE(raised.empty()) << drawing << " " << c.top << "," << c.left;
        // Where MAKEBOX moved the corners is not checked here, only that its handle covers all it
        // drew.
        EXPECT_EQ(rt().screen().save(0, 0, 24, 79), before) << drawing << " " << c.top << "," << c.left;
    }
}

TEST(Unbox, RestoresExplodingBoxesDrawnWithCorrectedCorners) {
    test::TestRuntime t;
    expect_unbox_restores_corrected_boxes("exploding");
}

TEST_F(PlainBoxes, UnboxRestoresBoxesDrawnWithCorrectedCorners) {
    // Written before the first MAKEBOX, since the setting has to be found by the time a box is
    // drawn.
    test::write_file(home + "/COLORS.MEM", format_mem({{"C_XPLODE", Value(false)}}));
    expect_unbox_restores_corrected_boxes("plain");
}

TEST_F(PlainBoxes, DrawWithoutWaiting) {
    test::write_file(home + "/COLORS.MEM", format_mem({{"C_XPLODE", Value(false)}}));
    std::string h = MAKEBOX(8, 30, 11, 48, "N/BG");
    // A clock still at 0 means that drawing the box waited for nothing. The next check makes sure
    // it was drawn all the same: 0xDA is the top left corner of a single-line frame in code page
    // 437.
    EXPECT_EQ(t.clock().seconds(), 0);
    EXPECT_EQ(t.screen().ch(8, 30), 0xDA);
    UNBOX(h);
    EXPECT_GT(t.clock().seconds(), 0);  // the wipe is not switched off
}

}  // namespace
}  // namespace vk
