/*
 * Puts questions with two choices through MESSYN on a scripted terminal and checks the box, the
 * colours and the answer. Keys and checks are queued on t.term() before the call, because they are
 * played while the box is open. AnswerCase varies the keys for one question, while FormCase varies
 * the arguments and says where the box and its choices must land. The last two tests cover a call
 * without arguments and a missing menu colour.
 */
#include <gtest/gtest.h>

#include "dialogs/message_boxes.h"
#include "dialog_fixture.h"
#include "toolkit/colours.h"

namespace vk {
namespace {

using test::Picture;

class MessynTest : public test::DialogTest {
protected:
    MessynTest() { INITSUP(); }
};

const char* kNotInDatabase = "File name not in database.  Do you wish to:";

// The question has 43 characters, and 35 - 43/2 is 13.5, cut to 13 for the left border. The half
// has to last until after the subtraction: halving in whole numbers first would give 14.
TEST_F(MessynTest, TheWorkbenchQuestionWithItsTwoChoicesCentred) {
    t.term().then([&] {
        EXPECT_EQ(text(12, 13, 15, 60), (Picture{
                                            "┌──────────────────────────────────────────────┐",
                                            "│File name not in database.  Do you wish to:   │",
                                            "│            Create it  Import it              │",
                                            "└──────────────────────────────────────────────┘",
                                        }));
        // The first choice is lit (W+/N); the rest is in the menu colour.
        EXPECT_EQ(colours(14, 25, 14, 47, {{0x0F, 'E'}}), (Picture{"BEEEEEEEEEBBBBBBBBBBBBB"}));
        EXPECT_EQ(text(14, 26, 14, 26), (Picture{"C"}));
        EXPECT_EQ(text(14, 37, 14, 37), (Picture{"I"}));
        EXPECT_FALSE(t.term().cursor_visible());
    });
    t.term().key(key::Enter);
    EXPECT_EQ(test::shown(MESSYN({kNotInDatabase, "Create it", "Import it"})), test::shown(Value(true)));
}

// The name becomes part of the test's name, where gtest takes only letters, digits and underscores
// and wants no duplicates.
struct AnswerCase {
    const char* name;
    std::vector<int> keys;
    bool answer;
};

class MessynAnswer : public MessynTest, public testing::WithParamInterface<AnswerCase> {};

// Esc gives false even when the first choice is lit again, and the letter n answers at once, with
// no Enter after it.
TEST_P(MessynAnswer, TrueOnlyForTheFirstChoice) {
    for (int k : GetParam().keys) t.term().key(k);
    EXPECT_EQ(test::shown(MESSYN({"Overwrite it?"})), test::shown(Value(GetParam().answer)));
    EXPECT_TRUE(t.term().script_done());
}

INSTANTIATE_TEST_SUITE_P(Keys, MessynAnswer,
                         testing::Values(AnswerCase{"EnterOnYes", {key::Enter}, true},
                                         AnswerCase{"RightThenEnter", {key::Right, key::Enter}, false},
                                         AnswerCase{"Esc", {key::Esc}, false},
                                         AnswerCase{"EscAfterMovingBack", {key::Right, key::Left, key::Esc}, false},
                                         AnswerCase{"LetterOfTheSecond", {'n'}, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Where the box and the two choices land for each form of the arguments.
struct FormCase {
    const char* name;
    Args args;
    int top, left, right;  // the box's columns
    int first_col, second_col;
    const char *first, *second;
};

class MessynForms : public MessynTest, public testing::WithParamInterface<FormCase> {};

// These boxes are as wide as their choices need: the second choice starts after two blanks, and
// the right border stands three columns past its end. Keep runs from 34 to 37, Drop from 40 to 43,
// and the border is at 46.
TEST_P(MessynForms, ChoicesAndPositionFollowTheArguments) {
    const FormCase& c = GetParam();
    t.term()
        .then([&] {
            EXPECT_EQ(text(c.top, c.left, c.top, c.left), Picture{"┌"});
            EXPECT_EQ(text(c.top, c.right, c.top, c.right), Picture{"┐"});
            EXPECT_EQ(text(c.top + 1, c.left + 1, c.top + 1, c.left + 5), Picture{"Sure?"});
            std::string first = c.first, second = c.second;
            // The last column is part of the range, so YES at 34 ends at 34 + 3 - 1 = 36.
            int first_end = c.first_col + static_cast<int>(first.size()) - 1;
            int second_end = c.second_col + static_cast<int>(second.size()) - 1;
            EXPECT_EQ(text(c.top + 2, c.first_col, c.top + 2, first_end), Picture{first});
            EXPECT_EQ(text(c.top + 2, c.second_col, c.top + 2, second_end), Picture{second});
            EXPECT_EQ(text(c.top + 3, c.left, c.top + 3, c.left), Picture{"└"});
        })
        .key(key::Esc);
    EXPECT_EQ(test::shown(MESSYN(c.args)), test::shown(Value(false)));
}

// "Sure?" has five characters: the default left column is 35 - 5/2, cut, 32.
INSTANTIATE_TEST_SUITE_P(
    Arguments, MessynForms,
    testing::Values(FormCase{"QuestionOnly", {"Sure?"}, 12, 32, 43, 34, 39, "YES", "NO"},
                    FormCase{"SecondIgnored", {"Sure?", "Keep"}, 12, 32, 43, 34, 39, "YES", "NO"},
                    FormCase{"TopAndLeft", {"Sure?", 5, 10}, 5, 10, 21, 12, 17, "YES", "NO"},
                    FormCase{"TopAndLeftFourthIgnored", {"Sure?", 5, 10, "Keep"}, 5, 10, 21, 12, 17, "YES", "NO"},
                    FormCase{"Choices", {"Sure?", "Keep", "Drop"}, 12, 32, 46, 34, 40, "Keep", "Drop"},
                    FormCase{"ChoicesFourthIgnored", {"Sure?", "Keep", "Drop", 3}, 12, 32, 46, 34, 40, "Keep", "Drop"},
                    FormCase{"ChoicesThenPosition", {"Sure?", "Keep", "Drop", 3, 20}, 3, 20, 34, 22, 28, "Keep", "Drop"},
                    FormCase{"PositionThenChoices", {"Sure?", 3, 20, "Keep", "Drop"}, 3, 20, 34, 22, 28, "Keep", "Drop"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The y is a key the call must leave alone: script_done() is false only while it is still waiting.
// The answer is an empty text, not false.
TEST_F(MessynTest, WithoutArgumentsShowsNothingAndTakesNoKey) {
    State before = state();
    t.term().key('y');
    EXPECT_EQ(test::shown(MESSYN({})), test::shown(Value("")));
    EXPECT_EQ(changes(before, state()), std::vector<std::string>{});
    EXPECT_FALSE(t.term().script_done());
}

TEST_F(MessynTest, TakesTheCurrentColourWhenThereIsNoMenuColour) {
    // False stands for no menu colour here, so the question appears in the first pair of the
    // current setting: GR+/R is 0x4E, yellow on red.
    t.rt().vars().assign("C_POPMENU", Value(false));
    SET_COLOR("GR+/R,W+/B");
    t.term()
        .then([&] { EXPECT_EQ(colours(13, 33, 13, 37, {{0x4E, 'r'}}), (Picture{"rrrrr"})); })
        .key(key::Enter);
    MESSYN({"Sure?"});
    // The call has to leave the colour setting as it found it, both pairs.
    EXPECT_EQ(SETCOLOR(), "GR+/R,W+/B");
}

}  // namespace
}  // namespace vk
