/*
 * Checks the keyboard layer by scripting keys into a test terminal and reading them back through
 * INKEY, NEXTKEY and the Keyboard object. Keys come from two places: a queue filled by KEYBOARD,
 * type_text or function-key texts, which is read first, and the terminal behind it. Each test
 * builds its own TestRuntime, so bindings, queue and LASTKEY start fresh. Times are read from the
 * runtime's clock, which scripted pauses move on.
 */
#include "core/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/xbase.h"
#include "support/test_support.h"

namespace vk {
namespace {

TEST(Keyboard, KeyboardQueuesTextWithSemicolonsAsEnter) {
    test::TestRuntime t;
    t.term().keys("x");  // typed before KEYBOARD, still in the terminal
    KEYBOARD("zz");
    KEYBOARD("a;b");     // drops the pending "zz"
    // The queue is read before the terminal, so 'x' comes last although it was typed first.
    EXPECT_EQ(INKEY(0), 97);
    EXPECT_EQ(INKEY(0), 13);
    EXPECT_EQ(INKEY(0), 98);
    EXPECT_EQ(INKEY(0), 'x');
    EXPECT_EQ(LASTKEY(), 'x');
    // Stuffed text is not held to the type-ahead size.
    std::string many(100, 'k');
    KEYBOARD(many);
    EXPECT_EQ(t.rt().keyboard().pending(), 100u);
}

TEST(Keyboard, TextTypedAsItStandsKeepsSemicolonsAndLineEndsAreEnter) {
    test::TestRuntime t;
    const char text[] = "a;\r\nb\rc\nd\t\x1b\x1a\0e";
    // The length is passed because the text holds a NUL; the 1 taken off is the literal's own
    // terminator.
    t.rt().keyboard().type_text(std::string(text, sizeof text - 1));
    std::vector<int> got;
    // INKEY() without an argument does not wait, so 0 means the queue has run dry and ends the
    // loop.
    for (int k; (k = INKEY()) != 0;) got.push_back(k);
    // ESC is a character of the text, which only an editor can type: INKEY
    // drops it. Byte 26 and NUL are never typed.
    EXPECT_EQ(got, (std::vector<int>{'a', ';', 13, 'b', 13, 'c', 13, 'd', 9, 'e'}));

    t.rt().keyboard().type_text("\x1bz");
    // With true the wait hands over the literal ESC that INKEY would drop; last_was_literal() then
    // marks it as text.
    EXPECT_EQ(t.rt().keyboard().inkey_wait(true), 27);
    EXPECT_TRUE(t.rt().keyboard().last_was_literal());
    EXPECT_EQ(INKEY(0), 'z');
}

TEST(Keyboard, ACharacterWithoutACp437FormRingsTheBellUnderSetBell) {
    for (bool bell : {true, false}) {
        test::TestRuntime t;
        SET(Setting::Bell, bell);
        // The last field marks the key unmappable. The wait passes over it and goes on to 'a',
        // ringing once if the bell is on.
        t.term().event(KeyEvent{0, false, false, true}).key('a');
        EXPECT_EQ(INKEY(0), 'a');
        EXPECT_EQ(t.term().bells(), bell ? 1 : 0);
    }
}

TEST(Keyboard, InkeyWaitsAsLongAsAskedOnTheClock) {
    test::TestRuntime t;
    double start = t.clock().seconds();
    t.term().pause(0.3).key('a');
    EXPECT_EQ(INKEY(0.5), 'a');
    EXPECT_DOUBLE_EQ(t.clock().seconds() - start, 0.3);

    start = t.clock().seconds();
    t.term().pause(3).key('b');
    EXPECT_EQ(INKEY(2), 0) << "the key came after the limit";
    EXPECT_DOUBLE_EQ(t.clock().seconds() - start, 2);
    EXPECT_EQ(LASTKEY(), 'a') << "no key: LASTKEY stays";
    EXPECT_EQ(INKEY(0), 'b');
    // The pause is not restarted by the timeout: 2 seconds went in INKEY(2) and the remaining 1
    // here, 3 in all.
    EXPECT_DOUBLE_EQ(t.clock().seconds() - start, 3);

    // INKEY() does not wait for a key to come.
    t.term().pause(1).key('c');
    EXPECT_EQ(INKEY(), 0);
    // Still measured from the second start, so 3 seconds are already spent and INKEY() may add
    // less than 0.1.
    EXPECT_LT(t.clock().seconds() - start, 3.1);
    EXPECT_GE(t.term().presents(), 4) << "every wait shows the screen first";
}

TEST(Keyboard, QueuedKeysAreTakenWithoutShowingTheScreenTheWaitAfterThemShowsIt) {
    test::TestRuntime t;
    t.term().keys("t");
    KEYBOARD(std::string(500, 'k'));
    int before = t.term().presents();
    for (int i = 0; i < 500; ++i) ASSERT_EQ(INKEY(0), 'k');
    EXPECT_EQ(t.term().presents(), before) << "a stuffed text goes at the program's speed";
    EXPECT_EQ(INKEY(0), 't');
    EXPECT_EQ(t.term().presents(), before + 1) << "the wait for the terminal shows the screen";
}

TEST(Keyboard, NextkeyLeavesTheKeyAndTypeaheadEmptiesTheQueue) {
    test::TestRuntime t;
    EXPECT_EQ(NEXTKEY(), 0);
    KEYBOARD("pq");
    EXPECT_EQ(NEXTKEY(), 'p');
    EXPECT_EQ(NEXTKEY(), 'p');
    EXPECT_EQ(LASTKEY(), 0);
    EXPECT_EQ(INKEY(), 'p');
    SET_TYPEAHEAD(30);
    EXPECT_EQ(t.rt().keyboard().typeahead(), 30);
    EXPECT_EQ(INKEY(), 0) << "SET TYPEAHEAD emptied the queue";
    // Right gives 4 and Ctrl-Right 2, but Ctrl-B gives 2 as well. Only the flag in the second
    // argument tells them apart, so it must follow each key taken.
    t.term().key(key::Right, true).key(key::CtrlRight, false);
    EXPECT_EQ(INKEY(0), 4);
    EXPECT_TRUE(t.rt().keyboard().last_was_cursor_key());
    EXPECT_EQ(INKEY(0), 2);
    EXPECT_FALSE(t.rt().keyboard().last_was_cursor_key());
}

TEST(Keyboard, AFunctionKeyTypesItsSetFunctionText) {
    test::TestRuntime t;
    Keyboard& kb = t.rt().keyboard();
    // Slots run from 1 to 40; 0 and 41 are refused with false.
    EXPECT_TRUE(kb.set_function(2, "ab;"));
    EXPECT_TRUE(kb.set_function(11, "s"));  // Shift-F1
    EXPECT_TRUE(kb.set_function(40, "z"));  // Alt-F10
    EXPECT_FALSE(kb.set_function(0, "x"));
    EXPECT_FALSE(kb.set_function(41, "x"));
    t.term().key(key::F2).key(key::shift_f(1)).key(key::alt_f(10)).key(key::F3).key(key::F2).key(key::F2);
    std::vector<int> got;
    // Nine reads use up five of the six keys: F2 gives three codes, Shift-F1, Alt-F10 and F3 one
    // each, and the next F2 three. The last F2 stays in the terminal.
    for (int i = 0; i < 9; ++i) got.push_back(INKEY(0));
    EXPECT_EQ(got, (std::vector<int>{'a', 'b', 13, 's', 'z', key::F3, 'a', 'b', 13})) << "F3 has no text: it stays F3";
    EXPECT_EQ(NEXTKEY(), 'a') << "NEXTKEY takes the last F2 from the terminal as its text";
    for (int k : {int{'a'}, int{'b'}, 13}) EXPECT_EQ(INKEY(0), k) << "typed once";
    EXPECT_TRUE(kb.set_function(2, ""));
    t.term().key(key::F2);
    EXPECT_EQ(INKEY(0), key::F2) << "an empty text gives the key back";
}

TEST(Keyboard, HotKeysRunInHonouringWaitsOnlyAndMayRebindThemselves) {
    test::TestRuntime t;
    std::vector<std::string> calls;
    t.rt().procs().define("HELP", [&](Args& a) {
        calls.push_back(arg(a, 0).text() + "/" + std::to_string(arg_int(a, 1)) + "/" + arg(a, 2).text());
        SET_KEY(key::F1, "");      // while it runs, F1 is an ordinary key
        EXPECT_EQ(INKEY(0), key::F1);
        SET_KEY(key::F1, "HELP");  // and bound again before it returns
        return Value("");
    });
    SET_KEY(key::F1, "HELP");
    t.term().key(key::F1);
    EXPECT_EQ(INKEY(0), key::F1) << "INKEY never calls a hot key";
    EXPECT_TRUE(calls.empty());

    t.term().key(key::F1).key(key::F1).key('z');
    // The first F1 calls HELP, whose own INKEY(0) takes the second F1. The wait then goes on and
    // returns 'z', so HELP is recorded once.
    EXPECT_EQ(t.rt().keyboard().wait_honouring_hot_keys("ONE_READ", 12, "FLINE"), 'z');
    EXPECT_EQ(calls, (std::vector<std::string>{"ONE_READ/12/FLINE"}));
    EXPECT_EQ(t.rt().keyboard().binding(key::F1), "HELP");
    SET_KEY(key::F1, "");
    EXPECT_FALSE(t.rt().keyboard().binding(key::F1));
}

// READINSERT returns the state from before the call, so a new setting shows only in the next one.
TEST(Keyboard, ReadinsertIsOffAtStartAndGivesTheOldState) {
    test::TestRuntime t;
    EXPECT_FALSE(READINSERT());
    EXPECT_FALSE(READINSERT(true));
    EXPECT_TRUE(READINSERT());
    EXPECT_TRUE(READINSERT(false));
}

TEST(Keyboard, AltLetterCodes) {
    struct Row { char letter; int code; };
    // Either case gives the same code. The codes do not run alphabetically: q is 272 and z is 300.
    for (Row r : {Row{'F', key::AltF}, Row{'i', key::AltI}, Row{'L', key::AltL}, Row{'m', key::AltM},
                  Row{'P', key::AltP}, Row{'s', key::AltS}, Row{'x', key::AltX}, Row{'q', 272}, Row{'z', 300}})
        EXPECT_EQ(key::alt_letter(r.letter), r.code) << r.letter;
    EXPECT_EQ(key::alt_letter('1'), 0);
    // Each group counts down from its F1: Alt from -30, so F8 is -30 - 7 = -37; Ctrl from -20, so
    // F5 is -24; Shift from -10.
    EXPECT_EQ(key::alt_f(8), -37);
    EXPECT_EQ(key::ctrl_f(5), -24);
    EXPECT_EQ(key::shift_f(1), -10);
}

}  // namespace
}  // namespace vk
