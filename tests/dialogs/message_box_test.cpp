/*
 * Checks MSG, the box that shows up to nine lines over a "Press a key..." prompt and waits for a
 * key. Each test queues its look at the screen ahead of the key, because the key closes the box
 * and lets MSG return. The expected pictures fix the size: a row per line, one for the prompt and
 * two for the frame, starting at row 8.
 */
#include <gtest/gtest.h>

#include "dialogs/message_boxes.h"
#include "formats/dates.h"
#include "dialog_fixture.h"

namespace vk {
namespace {

using test::Picture;

class MsgTest : public test::DialogTest {};

TEST_F(MsgTest, OneShortLineGetsTheSmallestBoxInTheMiddle) {
    t.term().then([&] {
        // Ten characters would fit a narrower box, but the width does not go below 19, columns 30
        // to 48.
        EXPECT_EQ(text(7, 28, 12, 50), (Picture{
                                           ".......................",
                                           "..┌─────────────────┐..",
                                           "..│ ABCDEFGHIJ      │..",
                                           "..│ Press a key...  │..",
                                           "..└─────────────────┘..",
                                           ".......................",
                                       }));
        EXPECT_EQ(colours(7, 28, 12, 50), (Picture{
                                              ".......................",
                                              "..BBBBBBBBBBBBBBBBBBB..",
                                              ".sBBBBBBBBBBBBBBBBBBB..",
                                              ".sBBBBBBBBBBBBBBBBBBB..",
                                              ".sBBBBBBBBBBBBBBBBBBB..",
                                              ".sssssssssssssssssss...",
                                          }));
        EXPECT_FALSE(t.term().cursor_visible());
    });
    t.term().key('x');
    // No particular key is asked for: a plain letter ends the wait here, Enter or Esc in other
    // tests.
    EXPECT_EQ(test::shown(MSG({"ABCDEFGHIJ"})), test::shown(Value("")));
    EXPECT_TRUE(t.term().script_done());
    EXPECT_EQ(LASTKEY(), 'x');  // the key was taken by the box
    EXPECT_EQ(NEXTKEY(), 0);
}

TEST_F(MsgTest, FiveLinesOfAnyTypeWithOnlyTextsWideningTheBox) {
    t.term()
        .then([&] {
            // Values appear as SAY formats them, so 42 is right-aligned in ten columns after the
            // margin. The 14 characters of the first line still fit the smallest box.
            EXPECT_EQ(text(8, 30, 16, 48), (Picture{
                                               "┌─────────────────┐",
                                               "│ FOURTEEN CHARS  │",
                                               "│ one             │",
                                               "│         42      │",
                                               "│ .T.             │",
                                               "│ 12/25/24        │",
                                               "│ Press a key...  │",
                                               "└─────────────────┘",
                                               "...................",  // the shadow only recolours
                                           }));
        })
        .key(key::Enter);
    MSG({"FOURTEEN CHARS", "one", 42, true, Value(date_from_civil(2024, 12, 25))});
}

TEST_F(MsgTest, ShowsTheFirstNineOfTenLines) {
    Args lines;
    for (int i = 1; i <= 10; ++i) lines.push_back(Value("line " + std::to_string(i)));
    t.term()
        .then([&] {
            // Nine lines fill rows 9 to 17, so a tenth would show on row 18, where the prompt is
            // expected.
            EXPECT_EQ(text(16, 30, 19, 48), (Picture{
                                                "│ line 8          │",
                                                "│ line 9          │",
                                                "│ Press a key...  │",
                                                "└─────────────────┘",
                                            }));
        })
        .key(key::Esc);
    MSG(lines);
}

TEST_F(MsgTest, ALineOfSeventySixFillsTheScreenWidth) {
    // The longest line that fits whole: 76 characters, a blank on either side and the frame make
    // 80 columns.
    std::string longest(76, 'w');
    t.term()
        .then([&] {
            EXPECT_EQ(text(8, 0, 10, 2), (Picture{"┌──", "│ w", "│ P"}));
            EXPECT_EQ(text(8, 77, 10, 79), (Picture{"──┐", "w │", "  │"}));
        })
        .key(key::Enter);
    MSG({longest});
}

TEST_F(MsgTest, ALineTooLongForTheScreenIsCutAndTheScreenComesBack) {
    State before = state();
    // By the same sum 100 characters would need 104 columns, so the frame's left side is off the
    // screen and text starts in column 0.
    t.term().then([&] { EXPECT_EQ(text(9, 0, 9, 1), (Picture{"ww"})); }).key(key::Enter);
    MSG({std::string(100, 'w')});
    // The part of the box that lay off the screen must not upset putting back what was beneath it.
    EXPECT_EQ(changes(before, state()), std::vector<std::string>{});
}

}  // namespace
}  // namespace vk
