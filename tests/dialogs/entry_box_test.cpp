/*
 * Checks ONE_READ, which opens a box, lets the user edit run-time variables and closes it again.
 * Its arguments come in threes: a prompt, the name of a variable and a picture. The typed text
 * goes back into the named variable and not into the return value, so each test assigns the
 * variables, queues the keys, calls ONE_READ and then reads the variables by name. Checks queued
 * with then() see the box while it is open.
 */
#include <gtest/gtest.h>

#include "dialogs/message_boxes.h"
#include "dialog_fixture.h"
#include "core/errors.h"

namespace vk {
namespace {

using test::Picture;

class OneReadTest : public test::DialogTest {
protected:
    // Looks the variable up by name at the moment of the call, so it must come after ONE_READ to
    // show what was typed.
    Value var(const char* name) {
        Value v;
        t.rt().vars().get(name, v);
        return v;
    }
};

TEST_F(OneReadTest, FindLineNumberBoxAndTheValueTyped) {
    t.rt().vars().assign("FLINE", Value(0));
    // The picture starts two columns left of the box to take in the shadow, which lies one column
    // to the left and one row down. The picture "9999" makes the field four cells wide, with the 0
    // right-aligned in it.
    t.term()
        .then([&] {
            EXPECT_EQ(text(10, 29, 16, 53), (Picture{
                                                ".........................",
                                                "..┌───────────────────┐..",
                                                "..│ Find Line Number  │..",
                                                "..│    0              │..",
                                                "..│                   │..",
                                                "..└───────────────────┘..",
                                                ".........................",
                                            }));
            // The field being edited in the enhanced pair, N/W.
            EXPECT_EQ(colours(10, 29, 16, 53, {{0x70, 'E'}}), (Picture{
                                                                  ".........................",
                                                                  "..BBBBBBBBBBBBBBBBBBBBB..",
                                                                  ".sBBBBBBBBBBBBBBBBBBBBB..",
                                                                  ".sBBEEEEBBBBBBBBBBBBBBB..",
                                                                  ".sBBBBBBBBBBBBBBBBBBBBB..",
                                                                  ".sBBBBBBBBBBBBBBBBBBBBB..",
                                                                  ".sssssssssssssssssssss...",
                                                              }));
            EXPECT_TRUE(t.term().cursor_visible());
        })
        .keys("42\r");
    // Switched off beforehand, so the cursor seen by the check above was turned on by the entry
    // box itself.
    SET_CURSOR(false);
    // The name is given in lower case, yet FLINE is the variable edited.
    EXPECT_EQ(test::shown(ONE_READ({"Find Line Number ", "fline", "9999"})), test::shown(Value("")));
    // The type letter is compared as well: the digits typed come back as a number, not as a text.
    EXPECT_EQ(test::shown(var("FLINE")), test::shown(Value(42)));
}

TEST_F(OneReadTest, TwoFieldsUnderTheirPrompts) {
    std::string long_prompt = "Description of the new program:";  // 31 characters: the box is 33 wide
    // The box width below rests on this length: 31 characters and one blank column at each side
    // make 33.
    ASSERT_EQ(long_prompt.size(), 31u);
    // The length of the value sets the width of the field: eight blanks give eight enhanced cells
    // at columns 26 to 33, and the twenty of XPRGDESC end at column 45.
    t.rt().vars().assign("XPRGNAME", Value("        "));
    t.rt().vars().assign("XPRGDESC", Value(std::string(20, ' ')));
    t.term()
        .then([&] {
            EXPECT_EQ(text(10, 24, 16, 58), (Picture{
                                                "┌─────────────────────────────────┐",
                                                "│ Program name                    │",
                                                "│                                 │",
                                                "│ Description of the new program: │",
                                                "│                                 │",
                                                "│                                 │",
                                                "└─────────────────────────────────┘",
                                            }));
            // The field being edited enhanced (N/W), the other unselected (BG+/N).
            EXPECT_EQ(colours(12, 26, 12, 34, {{0x70, 'E'}}), (Picture{"EEEEEEEEB"}));
            EXPECT_EQ(colours(14, 26, 14, 46, {{0x0B, 'u'}}), (Picture{"uuuuuuuuuuuuuuuuuuuuB"}));
        })
        .keys("HELLO\r")
        .keys("Greets the world\r");
    // An empty picture takes the text as typed, so the description keeps its small letters. Both
    // values come back padded to their old length.
    ONE_READ({"Program name", "XPRGNAME", "@!", long_prompt, "XPRGDESC", ""});
    EXPECT_EQ(test::shown(var("XPRGNAME")), test::shown(Value("HELLO   ")));
    EXPECT_EQ(test::shown(var("XPRGDESC")), test::shown(Value("Greets the world    ")));
}

TEST_F(OneReadTest, FourFieldsAndExtraArgumentsIgnored) {
    // Five complete groups and one prompt more, 16 arguments in all; only the first four groups
    // are used.
    Args args;
    for (const char* name : {"A1", "A2", "A3", "A4", "A5"}) {
        t.rt().vars().assign(name, Value("x"));
        args.insert(args.end(), {Value(std::string("Field ") + name), Value(name), Value("!")});
    }
    args.push_back(Value("a stray prompt"));
    t.term()
        .then([&] {
            EXPECT_EQ(text(8, 35, 8, 35), Picture{"┌"});
            // Each field takes two rows, the prompt and the value below it: the first prompt is on
            // row 9, so the fourth is on 15 and its value on 16.
            EXPECT_EQ(text(15, 37, 16, 44), (Picture{"Field A4", "x       "}));
            EXPECT_EQ(text(18, 35, 18, 35), Picture{"└"});
        })
        .keys("bcde");  // each fills its field and moves on; the last ends the READ
    ONE_READ(args);
    // The "!" picture turns the typed "b" into "B". A5 keeps its "x" because its group is never
    // edited.
    EXPECT_EQ(test::shown(var("A1")), test::shown(Value("B")));
    EXPECT_EQ(test::shown(var("A4")), test::shown(Value("E")));
    EXPECT_EQ(test::shown(var("A5")), test::shown(Value("x")));
}

TEST_F(OneReadTest, FiveArgumentsEditOneFieldAndTwoShowNothing) {
    t.rt().vars().assign("NAME", Value("ab"));
    t.term().keys("z\r");
    ONE_READ({"VARIABLE ", "name", "@!", "a prompt", "name"});
    // Only the first character is typed over, and Enter keeps the rest: "ab" becomes "Zb".
    EXPECT_EQ(test::shown(var("NAME")), test::shown(Value("Zb")));

    State before = state();
    t.term().keys("q");
    EXPECT_EQ(test::shown(ONE_READ({"VARIABLE ", "name"})), test::shown(Value("")));
    EXPECT_EQ(changes(before, state()), std::vector<std::string>{});
    // The queued "q" is still waiting, which proves that two arguments, one short of a group, read
    // no key.
    EXPECT_FALSE(t.term().script_done());
}

TEST_F(OneReadTest, EditsTheCallersVariablesWhateverTheirNames) {
    // Names the entry box might have used for its own work, one of them a
    // private of a routine still running.
    ProcFrame caller(t.rt(), "CALLER");
    caller.private_var("WIDTH", Value("www"));
    t.rt().vars().assign("MSG1", Value("mmm"));
    t.rt().vars().assign("VAR1", Value("vvv"));
    // Each value is three characters long, so one digit does not fill the field and Enter is
    // needed to move on.
    t.term().keys("1\r2\r3\r");
    ONE_READ({"Width", "WIDTH", "", "Message", "MSG1", "", "Variable", "VAR1", ""});
    EXPECT_EQ(test::shown(var("WIDTH")), test::shown(Value("1ww")));
    EXPECT_EQ(test::shown(var("MSG1")), test::shown(Value("2mm")));
    EXPECT_EQ(test::shown(var("VAR1")), test::shown(Value("3vv")));
}

TEST_F(OneReadTest, AnUndefinedNameIsAnErrorAndTheBoxStillCloses) {
    std::vector<std::string> errors;
    t.rt().procs().define(kUndefError, [&](Args& a) {
        errors.push_back(arg(a, 2).text());
        return Value(false);
    });
    State before = state();
    // No keys are queued, so the call has to come back without waiting for one.
    ONE_READ({"VARIABLE ", "NO_SUCH", "@!"});
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(changes(before, state()), std::vector<std::string>{});
}

}  // namespace
}  // namespace vk
