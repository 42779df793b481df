// Full-screen programs on a headless terminal: the SET commands that change
// how menus and entry fields behave and look.
#include <gtest/gtest.h>

#include "lang/run.h"
#include "core/keyboard.h"
#include "support/test_support.h"

namespace vk::test {
namespace {

// Runs a program on the runtime's terminal. A test queues its keys before calling run, which fails
// if the program leaves part of that script unused, then reads the screen.
class ScreenPrograms : public ::testing::Test {
protected:
    void run(const std::string& source) {
        write_file(dir.file("MAIN.PRG"), source);
        lang::RunResult r = lang::run_program(t.rt(), dir.file("MAIN.PRG"), {});
        for (const lang::Diagnostic& d : r.errors) ADD_FAILURE() << lang::format_diagnostic(d);
        EXPECT_EQ(r.status, 0) << r.message;
        EXPECT_TRUE(t.term().script_done());
    }
    // Declared before the runtime, so the directory is destroyed after it.
    TempDir dir;
    TestRuntime t;
};

TEST_F(ScreenPrograms, WrapDecidesWhetherMenuKeysGoRoundTheEnds) {
    // The keys serve three menus: Up and Enter, Up and Enter, then End, Down and Enter. The
    // choices 3, 1 and 3 are written at columns 0, 2 and 4.
    for (int k : {key::Up, key::Enter, key::Up, key::Enter, key::End, key::Down, key::Enter})
        t.term().key(k);
    run(R"(
SET WRAP ON
DO Choose WITH 0
SET WRAP OFF
DO Choose WITH 1
DO Choose WITH 2

PROCEDURE Choose
   PARAMETERS n
   @ 1, 0 PROMPT "One"
   @ 1, 5 PROMPT "Two"
   @ 1, 10 PROMPT "Three"
   MENU TO choice
   @ 2, 2 * n SAY STR(choice, 1)
   RETURN
)");
    EXPECT_EQ(row_text(t.screen(), 2, 0, 4), "3 1 3") << "Up wraps to the last; without wrap Up and Down stop";
}

TEST_F(ScreenPrograms, DelimitersAndIntensityAsTheProgramSetsThem) {
    run(R"(
SET COLOR TO W/B, N/W
CLEAR
x := "ab"
@ 1, 1 GET x
SET DELIMITERS TO "[]"
@ 2, 1 GET x
SET DELIMITERS ON
@ 3, 1 GET x
SET DELIMITERS TO "|"
@ 4, 1 GET x
SET DELIMITERS TO DEFAULT
@ 5, 1 SAY "Name" GET x
SET INTENSITY OFF
@ 6, 1 GET x
CLEAR GETS
)");
    // The delimiters stand outside the field, which stays at its column: "[" is at column 0 and
    // "ab" starts at 1. On row 5 the opening colon takes the blank between "Name" and the field.
    // Row 2 shows that giving the characters does not switch them on.
    EXPECT_EQ(text_picture(t.screen(), 1, 0, 6, 9),
              (std::vector<std::string>{" ab       ", " ab       ", "[ab]      ", "|ab|      ", " Name:ab: ", ":ab:      "}));
    // The background is in the high four bits: W/B is 0x17 and N/W is 0x70.
    const std::map<uint8_t, char> legend{{0x17, '.'}, {0x70, 'E'}};
    EXPECT_EQ(attr_picture(t.screen(), 1, 0, 1, 3, legend), std::vector<std::string>{".EE."});
    EXPECT_EQ(attr_picture(t.screen(), 6, 0, 6, 3, legend), std::vector<std::string>{"...."})
        << "with INTENSITY OFF a field is drawn in the standard colour";
}

TEST_F(ScreenPrograms, EntryFieldsShowTakeAndGiveDatesInTheDateForm) {
    t.term().keys("251287");  // fills the field, which ends the READ
    // Typing over the day turns 01.02.2003 into 15.02.2003. The field is not full, so Enter has to
    // end this READ.
    t.term().keys("15").key(key::Enter);
    run(R"(
SET DATE BRITISH
d := CTOD("")
@ 1, 0 GET d
READ
@ 2, 0 SAY d
@ 3, 0 SAY DTOS(d)
SET DATE GERMAN
SET CENTURY ON
e := CTOD("01.02.2003")
@ 4, 0 GET e
READ
@ 5, 0 SAY DTOS(e)
)");
    EXPECT_EQ(text_picture(t.screen(), 1, 0, 5, 9),
              (std::vector<std::string>{"25/12/87  ", "25/12/87  ", "19871225  ", "15.02.2003", "20030215  "}));
}

TEST_F(ScreenPrograms, SetFunctionAndSetTypeahead) {
    // This is the one key queued; the ";" in the function's text ends the ACCEPT.
    t.term().key(key::F3);
    run(R"(
SET FUNCTION 3 TO "Oslo;"
KEYBOARD "x"
SET TYPEAHEAD TO 16
ACCEPT "City? " TO city
@ 10, 0 SAY "[" + city + "]"
)");
    EXPECT_EQ(row_text(t.screen(), 10, 0, 5), "[Oslo]") << "F3 typed the text; SET TYPEAHEAD dropped the x";
}

}  // namespace
}  // namespace vk::test
