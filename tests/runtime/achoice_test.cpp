/*
 * Runs ACHOICE() over a short list of names and checks the screen, the result and the calls made
 * to a user function. Tests queue keys, pauses and checks on the scripted terminal, which plays
 * them while ACHOICE() runs, so a script has to be complete before the call and end in a key that
 * closes the list. Tests with a user function pass REC_UDF, which logs its arguments in calls and
 * returns whatever the test's answer gives for the mode.
 */
#include "ui/achoice.h"

#include <gtest/gtest.h>

#include <functional>

#include "expr/expr.h"
#include "core/xbase.h"
#include "support/test_support.h"

namespace vk {
namespace {

using Picture = std::vector<std::string>;

// Entries may be texts or logicals, so the same helper builds the list itself and the array that
// says which entries can be chosen.
Value texts(std::initializer_list<Value> entries) {
    Value a = Value::array(entries.size());
    std::size_t i = 0;
    for (const Value& e : entries) a.arr()[i++] = e;
    return a;
}

class AchoiceTest : public ::testing::Test {
protected:
    AchoiceTest() {
        // Gives 0x17 for plain rows, 0x70 for the lit one and, from the fifth pair, 0x71 for rows
        // that cannot be chosen (B/W is 7 * 16 + 1). The three must differ and match the map in
        // colours(), or the pictures cannot tell the rows apart.
        SET_COLOR("W/B,N/W,,,B/W");
        CLEAR();
    }
    test::TestRuntime t;
    // Two entries begin with a, two with b in different case, and one with c; the letter searches
    // rest on this. Results count these entries from 1.
    Value names = texts({"APPLE", "banana", "BERRY", "CHERRY", "avocado"});
    // Columns 10 to 17 are eight cells, which is why the expected names are padded to eight.
    Picture window(int top, int bottom) { return test::text_picture(t.screen(), top, 10, bottom, 17); }
    Picture colours(int top, int bottom) {
        return test::attr_picture(t.screen(), top, 10, bottom, 17, {{0x17, '.'}, {0x70, 'E'}, {0x71, 'u'}});
    }
};

TEST_F(AchoiceTest, ScrollsInsideItsWindow) {
    t.term()
        .then([&] {
            EXPECT_EQ(window(3, 5), (Picture{"APPLE   ", "banana  ", "BERRY   "}));
            EXPECT_EQ(colours(3, 5), (Picture{"EEEEEEEE", "........", "........"}));
        })
        .key(key::Down).key(key::Down).key(key::Down)
        .then([&] {
            // The third Down lights entry 4, one more than the three rows hold, so the window
            // moves on by one and the lit row stays at the bottom.
            EXPECT_EQ(window(3, 5), (Picture{"banana  ", "BERRY   ", "CHERRY  "}));
            EXPECT_EQ(colours(3, 5), (Picture{"........", "........", "EEEEEEEE"}));
        })
        .key(key::CtrlPgUp)
        .then([&] { EXPECT_EQ(window(3, 5), (Picture{"APPLE   ", "banana  ", "BERRY   "})); })
        .key(key::PgDn)
        .then([&] {
            // A page on, and the window stays full.
            EXPECT_EQ(window(3, 5), (Picture{"BERRY   ", "CHERRY  ", "avocado "}));
            // A page of three takes the lit entry from 1 to 4. The window stops at entries 3 to 5,
            // the last full one, which puts CHERRY on the middle row.
            EXPECT_EQ(colours(3, 5), (Picture{"........", "EEEEEEEE", "........"}));
        })
        .key(key::CtrlHome)  // the window's first entry
        .key(key::Enter);
    // The result is the place in the list, not in the window: the top row holds BERRY, entry 3.
    EXPECT_EQ(ACHOICE(3, 10, 5, 17, names), 3);
}

TEST_F(AchoiceTest, WithoutUserFunction) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int result;
    } cases[] = {
        {"Enter takes the first entry", {key::Enter}, 1},
        {"a letter jumps to the next entry with it, without regard to case", {'b', key::Enter}, 2},
        {"the same letter again goes on to the next", {'B', 'b', key::Enter}, 3},
        {"the search starts over from the first", {'a', 'a', key::Enter}, 1},
        {"a letter no entry begins with does nothing", {'z', key::Enter}, 1},
        {"Esc gives 0", {key::Down, key::Esc}, 0},
        {"Left gives 0", {key::Down, key::Left}, 0},
        {"Right gives 0", {key::Down, key::Right}, 0},
        {"Up on the first entry stays", {key::Up, key::Enter}, 1},
        {"Down on the last entry stays", {key::End, key::Down, key::Enter}, 5},
        {"Home and End", {key::End, key::Home, key::Enter}, 1},
        {"Ctrl-PgDn to the last", {key::CtrlPgDn, key::Enter}, 5},
        {"PgUp at the top stays", {key::PgUp, key::Enter}, 1},
    };
    for (const Case& c : cases) {
        // The runtime is shared by all cases, so a key left unread would spill into the next one;
        // the script_done() check below catches that in the case that caused it.
        for (int k : c.keys) t.term().key(k);
        EXPECT_EQ(ACHOICE(3, 10, 5, 17, names), c.result) << c.what;
        EXPECT_EQ(LASTKEY(), c.keys.back()) << c.what;
        EXPECT_TRUE(t.term().script_done()) << c.what;
    }
}

TEST_F(AchoiceTest, OffersEntriesUpToTheFirstThatIsNotANonEmptyText) {
    Value a = texts({"ONE", "TWO", "", "FOUR"});
    t.term().key(key::CtrlPgDn).then([&] { EXPECT_EQ(window(3, 6), (Picture{"ONE     ", "TWO     ", "        ", "        "})); }).key(key::Enter);
    // The empty third text ends the list, so Ctrl-PgDn stops on TWO and FOUR is never offered.
    EXPECT_EQ(ACHOICE(3, 10, 6, 17, a), 2);
    Value gap = Value::array(3);
    gap.arr()[0] = Value("ONE");
    gap.arr()[2] = Value("THREE");
    t.term().key(key::CtrlPgDn).key(key::Enter);
    // Slot 1 of the array was never given a text, so only ONE is offered even though a text
    // follows.
    EXPECT_EQ(ACHOICE(3, 10, 6, 17, gap), 1);
    // With nothing to offer the call returns 0 at once; no key is scripted for it.
    EXPECT_EQ(ACHOICE(3, 10, 6, 17, Value::array(2)), 0);
    EXPECT_TRUE(t.term().script_done());
}

TEST_F(AchoiceTest, EntriesThatCannotBeChosenAreSkippedAndShownUnselected) {
    // A text here is evaluated as a condition: "1 = 2" is false, so entries 2 and 3 are both
    // barred and Down goes from 1 straight to 4.
    Value can = texts({Value(true), Value(false), Value("1 = 2"), Value(true), Value(true)});
    t.term()
        .key(key::Down)
        .then([&] { EXPECT_EQ(colours(3, 7), (Picture{"........", "uuuuuuuu", "uuuuuuuu", "EEEEEEEE", "........"})); })
        .keys("b")  // banana and BERRY cannot be chosen
        .key(key::Enter);
    EXPECT_EQ(ACHOICE(3, 10, 7, 17, names, can), 4);
    // One false in place of the array bars the whole list, which gives 0 without a key.
    EXPECT_EQ(ACHOICE(3, 10, 7, 17, names, Value(false)), 0);
    EXPECT_TRUE(t.term().script_done());
}

// A user function that records each call and answers as the test says.
class AchoiceUdfTest : public AchoiceTest {
protected:
    // LASTKEY() is stored with the arguments because the next key replaces it. The row counts from
    // 0 at the top of the window, the entry from 1.
    struct Call {
        int mode, entry, row, lastkey;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    std::function<int(int mode)> answer = [](int) { return achoice_answer::Continue; };

    AchoiceUdfTest() {
        // The handler looks up answer at each call, so a test can set it, or change it between
        // runs, after this registration.
        t.rt().procs().define("REC_UDF", [this](Args& a) {
            calls.push_back({arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), LASTKEY()});
            return Value(answer(arg_int(a, 0)));
        });
    }
    // Keys with a pause before each, so that none is waiting after a move.
    void typed(std::initializer_list<int> keys) {
        for (int k : keys) t.term().pause(0.1).key(k);
    }
    // LASTKEY() starts as no key: the first call sees it, and an Enter left
    // from the run before would be taken as a choice.
    int run() {
        t.rt().keyboard().set_lastkey(0);
        // The 0 where the array of choosable entries would go bars none of them, and the
        // lower-case name still finds REC_UDF.
        return ACHOICE(3, 10, 5, 17, names, Value(0), "rec_udf");
    }
};

TEST_F(AchoiceUdfTest, ModeSequence) {
    // Enter counts only in mode 3, so the idle and edge calls cannot end the list.
    answer = [](int mode) { return mode == 3 && LASTKEY() == key::Enter ? achoice_answer::Select : achoice_answer::Continue; };
    typed({key::Up, key::Down, key::Down, key::Down, 'x', key::Home, key::CtrlPgDn, key::Down, key::Enter});
    EXPECT_EQ(run(), 5);
    // Modes seen here: 0 when idle, 1 for a move above the first entry, 2 for one below the last,
    // 3 for other keys. Home reaches the function in mode 3 and leaves entry 4 lit, whereas
    // without a function the list carries it out itself.
    EXPECT_EQ(calls, (std::vector<Call>{
                         {0, 1, 0, 0},               // shown, no key waiting
                         {1, 1, 0, key::Up},         // nothing above
                         {0, 2, 1, key::Down},
                         {0, 3, 2, key::Down},
                         {0, 4, 2, key::Down},       // scrolled: still the window's last row
                         {3, 4, 2, 'x'},             // keys the list does not carry out itself
                         {3, 4, 2, key::Home},
                         {0, 5, 2, key::CtrlPgDn},
                         {2, 5, 2, key::Down},       // nothing below
                         {3, 5, 2, key::Enter},
                     }));
}

TEST_F(AchoiceUdfTest, NoIdleCallWhileKeysWait) {
    answer = [](int mode) { return mode == 3 ? achoice_answer::Select : achoice_answer::Continue; };
    t.term().key(key::Down).key(key::Down).key(key::Enter);
    EXPECT_EQ(run(), 3);
    // The keys are queued without pauses, so both Downs are carried out with no mode 0 call
    // between them, and Enter on entry 3 is the only call.
    EXPECT_EQ(calls, (std::vector<Call>{{3, 3, 2, key::Enter}}));
}

TEST_F(AchoiceUdfTest, EveryAnswerIsHonoured) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int answer_to_key;  // what mode 3 answers; other modes go on
        int result;
    } cases[] = {
        {"0 ends with 0", {key::Down, 'q'}, achoice_answer::Abort, 0},
        {"1 ends with the lit entry", {key::Down, 'q'}, achoice_answer::Select, 2},
        {"3 moves to the next entry with the key's letter", {'c', key::Esc}, achoice_answer::GotoLetter, 0},
    };
    for (const Case& c : cases) {
        calls.clear();
        int ans = c.answer_to_key;
        answer = [ans](int mode) {
            if (mode != 3) return achoice_answer::Continue;
            // GotoLetter does not close the list, so the third case needs Esc to end its run.
            if (LASTKEY() == key::Esc) return achoice_answer::Abort;
            return ans;
        };
        for (int k : c.keys) t.term().pause(0.1).key(k);
        EXPECT_EQ(run(), c.result) << c.what;
        EXPECT_TRUE(t.term().script_done()) << c.what;
    }
    // The letter jump: 'c' lit CHERRY (entry 4), shown to the idle call after it.
    ASSERT_EQ(calls.size(), 4u);
    // The log holds the last case only: idle on entry 1, the letter, idle on entry 4, Esc. CHERRY
    // lies below the first window, so it comes in on the bottom row, row 2.
    EXPECT_EQ(calls[2], (Call{0, 4, 2, 'c'}));
    // 2 goes on: covered by every test above, whose other modes answer it.
}

TEST_F(AchoiceUdfTest, UpOnTheFirstWrapsWhenTheFunctionStuffsCtrlPgDn) {
    answer = [](int mode) {
        // The stuffed key is read before the rest of the script, so the last entry is already lit
        // when the picture is checked.
        if (mode == 1) KEYBOARD(std::string(1, static_cast<char>(key::CtrlPgDn)));
        if (mode == 3 && LASTKEY() == key::Enter) return achoice_answer::Select;
        return achoice_answer::Continue;
    };
    t.term().pause(0.1).key(key::Up)
        .then([&] { EXPECT_EQ(window(3, 5), (Picture{"BERRY   ", "CHERRY  ", "avocado "})); })
        .key(key::Enter);
    EXPECT_EQ(run(), 5);
}

// The pick list's own user function: letters by stuffing a key that replaces
// them as LASTKEY(), wrap-around by stuffing Ctrl-PgDn and Ctrl-PgUp.
TEST_F(AchoiceUdfTest, LetterJumpAndWrapAsThePickListUsesThem) {
    answer = [](int mode) {
        int k = LASTKEY();
        if (k == key::Enter) return achoice_answer::Select;
        if (k == key::Esc) return achoice_answer::Abort;
        // "ABBCA" holds the first letters of names in upper case. The upper bound keeps key codes
        // that do not fit a plain character from being cast into a false match.
        if (k > 1 && k < 128 && std::string("ABBCA").find(static_cast<char>(k)) != std::string::npos) {
            // Right takes the letter's place in LASTKEY(). Otherwise the idle call after the jump
            // would find the letter again and ask for another jump.
            KEYBOARD(std::string(1, static_cast<char>(key::Right)));
            return achoice_answer::GotoLetter;
        }
        if (mode == 1) KEYBOARD(std::string(1, static_cast<char>(key::CtrlPgDn)));
        if (mode == 2) KEYBOARD(std::string(1, static_cast<char>(key::CtrlPgUp)));
        return achoice_answer::Continue;
    };
    typed({'B', key::Enter});
    EXPECT_EQ(run(), 2);  // one jump only: the idle call sees the stuffed key
    typed({'B', 'B', 'B', key::Enter});
    EXPECT_EQ(run(), 2);  // banana, BERRY, then from the first again
    typed({key::CtrlPgDn, key::Down, key::Enter});
    // Ctrl-PgDn lights entry 5, Down there calls mode 2, and the stuffed Ctrl-PgUp brings the
    // light back to entry 1.
    EXPECT_EQ(run(), 1);
    typed({'b', key::Enter});
    EXPECT_EQ(run(), 1);  // lower case is not in the list of first letters
}

TEST_F(AchoiceUdfTest, CallableFromExpressions) {
    t.rt().vars().assign("LIST", names);
    // This test does not go through run(), so LASTKEY() is not reset; the answer depends on the
    // mode alone.
    answer = [](int mode) { return mode == 3 ? achoice_answer::Select : achoice_answer::Continue; };
    t.term().key(key::Down).key(key::Enter);
    EXPECT_EQ(evaluate_text(t.rt(), "ACHOICE(3, 10, 5, 17, LIST, 0, 'REC_UDF')").num(), 2);
    t.term().key(key::Down).key(key::Down).key(key::Enter);
    EXPECT_EQ(evaluate_text(t.rt(), "ACHOICE(3, 10, 5, 17, LIST)").num(), 3);
}

}  // namespace
}  // namespace vk
