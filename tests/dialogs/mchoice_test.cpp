/*
 * Checks MCHOICE, the pick list over an array variable: how its box is sized and scrolled, which
 * entry a run of keys ends on, and what is left behind. names() puts the texts into VAR, the
 * script is queued with press() or directly on the terminal, and choose() then runs the list and
 * returns its answer, counted from 1, with 0 for no choice. The script has to come first, because
 * choose() blocks while the list takes its keys.
 */
#include <gtest/gtest.h>

#include "dialogs/pick_lists.h"
#include "dialog_fixture.h"

namespace vk {
namespace {

using test::Picture;

inline constexpr uint8_t kLit = 0x0F;  // W+/N, the menu colour's enhanced pair

class MchoiceTest : public test::DialogTest {
protected:
    // MCHOICE is handed the name VAR, not the array, so the texts must sit in a variable it can
    // see; hence the public.
    void names(const std::vector<std::string>& list) {
        t.rt().vars().declare_public("VAR");
        t.rt().vars().assign("VAR", test::text_array(list));
    }
    // The box may use rows 3 to 15 and columns 60 to 76, which leaves 11 rows for entries and 15
    // columns for their text.
    int choose(bool take_on_letter = false) {
        return static_cast<int>(
            MCHOICE({"VAR", 3, 60, 15, 76, "SELECT VARIABLE", Value(take_on_letter)}).num());
    }
    // Keys as a user types them, one at a time: the list goes idle
    // before each.
    void press(const std::vector<int>& keys) {
        for (int k : keys) t.term().pause(0.2).key(k);
    }
};

// The key cases count on this order: BETA and BRAVO, entries 2 and 3, share a first letter, while
// A, C and D each lead to one entry.
const std::vector<std::string> kFive = {"ALPHA", "BETA", "BRAVO", "CHARLIE", "DELTA"};

std::vector<std::string> twenty() {
    std::vector<std::string> v;
    for (int i = 1; i <= 20; ++i) v.push_back("NAME" + std::to_string(i));
    return v;
}

TEST_F(MchoiceTest, TheBoxShrinksToAShortList) {
    names(kFive);
    t.term()
        .then([&] {
            // Five entries need rows 4 to 8, so the bottom frame moves up from row 15 to row 9 and
            // the shadow falls on row 10.
            EXPECT_EQ(text(3, 59, 10, 77), (Picture{
                                               ".┌SELECT VARIABLE┐.",
                                               ".│ALPHA          │.",
                                               ".│BETA           │.",
                                               ".│BRAVO          │.",
                                               ".│CHARLIE        │.",
                                               ".│DELTA          │.",
                                               ".└───────────────┘.",
                                               "...................",
                                           }));
            EXPECT_EQ(colours(3, 59, 10, 77, {{kLit, 'E'}}), (Picture{
                                                                 ".BBBBBBBBBBBBBBBBB.",
                                                                 "sBEEEEEEEEEEEEEEEB.",
                                                                 "sBBBBBBBBBBBBBBBBB.",
                                                                 "sBBBBBBBBBBBBBBBBB.",
                                                                 "sBBBBBBBBBBBBBBBBB.",
                                                                 "sBBBBBBBBBBBBBBBBB.",
                                                                 "sBBBBBBBBBBBBBBBBB.",
                                                                 "sssssssssssssssss..",
                                                             }));
            EXPECT_FALSE(t.term().cursor_visible());
        })
        .key(key::Enter);
    EXPECT_EQ(choose(), 1);
}

TEST_F(MchoiceTest, ALongListKeepsTheBoxAndScrolls) {
    names(twenty());
    t.term().then([&] {
        EXPECT_EQ(text(15, 60, 15, 60), Picture{"└"});
        EXPECT_EQ(text(4, 61, 14, 61 + 5), (Picture{"NAME1 ", "NAME2 ", "NAME3 ", "NAME4 ", "NAME5 ", "NAME6 ",
                                                    "NAME7 ", "NAME8 ", "NAME9 ", "NAME10", "NAME11"}));
    });
    // Twelve steps down from entry 1 light entry 13. With 11 rows in view the list has scrolled by
    // 13 - 11 = 2, so NAME3 is on top and the lit entry is on the last row, 14.
    press(std::vector<int>(12, key::Down));
    t.term()
        .then([&] {
            EXPECT_EQ(text(4, 61, 14, 61 + 5), (Picture{"NAME3 ", "NAME4 ", "NAME5 ", "NAME6 ", "NAME7 ", "NAME8 ",
                                                        "NAME9 ", "NAME10", "NAME11", "NAME12", "NAME13"}));
            EXPECT_EQ(colours(14, 61, 14, 61, {{kLit, 'E'}}), Picture{"E"});
        })
        .key(key::Enter);
    EXPECT_EQ(choose(), 13);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct KeysCase {
    const char* name;
    std::vector<int> keys;
    bool take_on_letter;
    int chosen;
};

class MchoiceKeys : public MchoiceTest, public testing::WithParamInterface<KeysCase> {};

TEST_P(MchoiceKeys, ChoosesByKeys) {
    names(kFive);
    press(GetParam().keys);
    EXPECT_EQ(choose(GetParam().take_on_letter), GetParam().chosen);
    // Fails if the list ended before the last key, which the chosen number alone might not show.
    EXPECT_TRUE(t.term().script_done());
}

// From entry 1, B goes to 2, a second B to 3, and a third finds no later one and wraps to 2. The
// cases that end on a capital letter have no Enter: with the flag set, the letter itself has to
// end the list.
INSTANTIATE_TEST_SUITE_P(
    Lists, MchoiceKeys,
    testing::Values(KeysCase{"DownThenEnter", {key::Down, key::Enter}, false, 2},
                    KeysCase{"Esc", {key::Down, key::Esc}, false, 0},
                    KeysCase{"UpOnTheFirstWrapsToTheLast", {key::Up, key::Enter}, false, 5},
                    KeysCase{"DownOnTheLastWrapsToTheFirst", {key::Up, key::Down, key::Enter}, false, 1},
                    KeysCase{"UpperCaseLetterJumps", {'B', key::Enter}, false, 2},
                    KeysCase{"SameLetterAgainGoesOn", {'B', 'B', key::Enter}, false, 3},
                    KeysCase{"LetterWrapsToTheFirstSuch", {'B', 'B', 'B', key::Enter}, false, 2},
                    KeysCase{"LowerCaseLetterDoesNothing", {'b', 'c', key::Enter}, false, 1},
                    KeysCase{"LetterNoEntryBeginsWith", {'Z', key::Enter}, false, 1},
                    KeysCase{"FlagTakesOnTheLetter", {'C'}, true, 4},
                    KeysCase{"FlagTakesTheLitOneOnItsLetter", {'A'}, true, 1},
                    KeysCase{"FlagLowerCaseStillNothing", {'c', key::Down, key::Enter}, true, 2}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A key taken by an earlier wait is still LASTKEY() when the list opens;
// it must neither choose, nor end, nor jump.
class MchoiceAfterAKey : public MchoiceTest, public testing::WithParamInterface<int> {};

// The flag is on so that a stale key would do its worst: Enter would give 1, Esc 0 and D 5, all
// different from the 2 that the new keys choose.
TEST_P(MchoiceAfterAKey, IsNotFooledByTheLastKey) {
    names(kFive);
    t.term().key(GetParam());
    // Takes the queued key, so that it is LASTKEY() but no longer waiting when the list opens.
    INKEY(0);
    ASSERT_EQ(LASTKEY(), GetParam());
    press({key::Down, key::Enter});
    EXPECT_EQ(choose(true), 2);
}

INSTANTIATE_TEST_SUITE_P(Keys, MchoiceAfterAKey, testing::Values(key::Enter, key::Esc, 'D'));

TEST_F(MchoiceTest, FiveArgumentsShowNoTitleAndLettersOnlyMove) {
    names(kFive);
    t.term()
        .then([&] { EXPECT_EQ(text(3, 60, 3, 76), Picture{"┌───────────────┐"}); })
        .key('C')
        .key(key::Enter);
    // Without the sixth and seventh arguments there is no title and no taking on a letter: C
    // lights entry 4 and Enter is still needed.
    EXPECT_EQ(MCHOICE({"VAR", 3, 60, 15, 76}).num(), 4);
}

TEST_F(MchoiceTest, AnArrayWithoutDefinedEntriesGivesZeroAndNoBox) {
    // Ten elements, none assigned: the length alone must not open a box. No key is queued, so the
    // call must return by itself.
    t.rt().vars().assign("VAR", Value::array(10));
    for (bool cursor : {true, false}) {
        SET_CURSOR(cursor);
        State before = state();
        EXPECT_EQ(choose(), 0);
        EXPECT_EQ(changes(before, state()), std::vector<std::string>{});
    }
    t.rt().vars().assign("VAR", Value("not an array"));
    EXPECT_EQ(choose(), 0);
}

TEST_F(MchoiceTest, TheListsStateIsGoneAfterwards) {
    names(kFive);
    t.term().key(key::Enter);
    choose(true);
    // These names must not stay in the variable table, where code run later could find them.
    EXPECT_FALSE(t.rt().vars().exists("FIRST_LTRS"));
    EXPECT_FALSE(t.rt().vars().exists("ALPH_RET"));
}

}  // namespace
}  // namespace vk
