/*
 * Runs POPEX, a pick list of the files that match a pattern, on a scripted terminal and compares
 * the screen, the colours and the name it gives back. A test writes its files with files(), queues
 * keys and checks on t.term(), and then calls POPEX. The queued checks run while the list is open,
 * between the keys around them, so the script has to be complete before the call. SizeCase and
 * EndCase repeat one test over several box sizes and endings.
 */
#include <gtest/gtest.h>

#include "dialogs/pick_lists.h"
#include "dialog_fixture.h"
#include "toolkit/colours.h"

namespace vk {
namespace {

using test::Picture;

class PopexTest : public test::DialogTest {
protected:
    PopexTest() { INITSUP(); }
    // n files A.PRG, B.PRG, ... in the test's directory, and one that does
    // not match.
    std::string files(int n) {
        // One letter a file gives a known order: 20 files run from A.PRG to T.PRG. More than 26
        // would run past the letter Z.
        for (int i = 0; i < n; ++i) test::write_file(dir.file(std::string(1, char('A' + i)) + ".PRG"), "x");
        test::write_file(dir.file("NOTES.TXT"), "x");
        return dir.path() + "\\*.PRG";
    }
};

TEST_F(PopexTest, ThreeFilesInASmallBoxAndTheSecondChosen) {
    std::string pattern = files(3);
    t.term()
        .then([&] {
            EXPECT_EQ(text(9, 29, 16, 51), (Picture{
                                               ".......................",
                                               ".┌───────────────────┐.",
                                               ".│A.PRG              │.",
                                               ".│B.PRG              │.",
                                               ".│C.PRG              │.",
                                               ".│                   │.",
                                               ".└───────────────────┘.",
                                               ".......................",
                                           }));
            // The bar fills the 19 columns between the borders, 31 to 49, not just the name.
            EXPECT_EQ(colours(10, 30, 11, 50, {{0x0F, 'E'}}),
                      (Picture{"BBBBBBBBBBBBBBBBBBBBB", "BEEEEEEEEEEEEEEEEEEEB"}));
            EXPECT_FALSE(t.term().cursor_visible());
        })
        .key(key::Down)
        .key(key::Enter);
    EXPECT_EQ(POPEX(pattern), "B.PRG");
}

TEST_F(PopexTest, TwentyFilesReachBothLimitsAndScroll) {
    std::string pattern = files(20);
    t.term()
        .then([&] {
            // The borders stand on rows 2 and 22, which leaves room for 19 names, A to S; the
            // twentieth shows only after scrolling.
            EXPECT_EQ(text(1, 30, 3, 36), (Picture{".......", "┌──────", "│A.PRG "}));
            EXPECT_EQ(text(21, 30, 23, 36), (Picture{"│S.PRG ", "└──────", "......."}));
        })
        .key(key::CtrlPgDn)
        .then([&] { EXPECT_EQ(text(21, 31, 21, 35), Picture{"T.PRG"}); })
        .key(key::Enter);
    EXPECT_EQ(POPEX(pattern), "T.PRG");
}

// The list opens on the file asked for (in any case), scrolled into the
// box when it lies below it; a name that is not there leaves the first lit.
TEST_F(PopexTest, OpensOnThePreferredFile) {
    std::string pattern = files(20);
    t.term()
        .then([&] {
            EXPECT_EQ(text(21, 31, 21, 35), Picture{"T.PRG"});
            EXPECT_EQ(colours(21, 31, 21, 31, {{0x0F, 'E'}}), Picture{"E"}) << "T.PRG lit";
        })
        .key(key::Up)
        .key(key::Enter);
    EXPECT_EQ(POPEX(pattern, "t.prg"), "S.PRG");
    // The first call has used up its script, so this Enter belongs to the second call alone.
    t.term().key(key::Enter);
    EXPECT_EQ(POPEX(pattern, "NONE.PRG"), "A.PRG");
}

struct SizeCase {
    int files, top, bottom;
};

class PopexSizes : public PopexTest, public testing::WithParamInterface<SizeCase> {};

// The cases up to 18 files have their top at 12 - (n + 1) / 2 and their bottom at 13 + (n + 1) /
// 2, in whole numbers: 4 files give 10 and 15, 17 give 3 and 22. With 19 the top still moves up to
// 2, but the bottom stays at 22.
TEST_P(PopexSizes, TheBoxGrowsAboutTheMiddleRow) {
    std::string pattern = files(GetParam().files);
    t.term()
        .then([&] {
            EXPECT_EQ(text(GetParam().top, 30, GetParam().top, 30), Picture{"┌"});
            EXPECT_EQ(text(GetParam().bottom, 50, GetParam().bottom, 50), Picture{"┘"});
        })
        .key(key::Esc);
    POPEX(pattern);
}

INSTANTIATE_TEST_SUITE_P(Counts, PopexSizes,
                         testing::Values(SizeCase{1, 11, 14}, SizeCase{2, 11, 14}, SizeCase{4, 10, 15},
                                         SizeCase{17, 3, 22}, SizeCase{18, 3, 22}, SizeCase{19, 2, 22}));

struct EndCase {
    const char* name;
    std::vector<int> keys;
    const char* chosen;
};

class PopexEnds : public PopexTest, public testing::WithParamInterface<EndCase> {};

TEST_P(PopexEnds, GivesTheNameOrNothing) {
    std::string pattern = files(3);
    for (int k : GetParam().keys) t.term().key(k);
    EXPECT_EQ(POPEX(pattern), GetParam().chosen);
    // Fails if POPEX returned before taking every key, as it would if the letter alone had chosen
    // the file.
    EXPECT_TRUE(t.term().script_done());
}

INSTANTIATE_TEST_SUITE_P(Keys, PopexEnds,
                         testing::Values(EndCase{"Esc", {key::Esc}, ""}, EndCase{"Left", {key::Down, key::Left}, ""},
                                         EndCase{"Right", {key::Right}, ""},
                                         EndCase{"LetterMovesWithoutCase", {'c', key::Enter}, "C.PRG"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(PopexTest, EmptyOrUnmatchedPatternShowsNothing) {
    files(2);
    // Run with the cursor on and off, since a call that left it in one fixed state would look like
    // no change in the run that began that way.
    for (bool cursor : {true, false}) {
        SET_CURSOR(cursor);
        State before = state();
        EXPECT_EQ(POPEX(""), "");
        EXPECT_EQ(POPEX(dir.path() + "\\*.BAK"), "");
        EXPECT_EQ(changes(before, state()), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace vk
