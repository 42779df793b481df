// Alt-D in a whole workbench run: the list of procedures and functions,
// Enter going to the one picked, Esc staying.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "tables/xbase_data.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using OutlineKeys = test::Session;

const int kAltD = key::alt_letter('D');

// The keys are only queued here; they are played, with the checks between them, once VELKAN runs.
// The list is therefore captured during the run and compared after it.
TEST_F(OutlineKeys, PicksAProcedureAndGoesToItsLine) {
    std::vector<std::string> list;
    keys().key(key::Enter).key(key::Enter).key(key::Enter).key(' ');
    // Each line is typed ahead of the "* foo" header of the new program, which is why that header
    // ends up last in the stored text.
    for (const char* l : {"PROCEDURE Main", "DO Work", "RETURN", "", "FUNCTION Work", "RETURN .T."})
        keys().keys(l).key(key::Enter);
    // Going to the top first puts the cursor on row 2, so the check after Esc can tell that it did
    // not move.
    keys().key(key::CtrlPgUp).key(kAltD)
        .then([&] { list = vk::test::text_picture(t.screen(), 3, 40, 6, 76); })
        .key(key::Esc)
        .then([&] { EXPECT_EQ(t.screen().row(), 2) << "Esc stays"; })
        .key(kAltD).key(key::Down).key(key::Enter)
        .then([&] {
            EXPECT_EQ(t.screen().row(), 2 + 4);
            EXPECT_EQ(t.screen().col(), 1);
            EXPECT_EQ(vk::test::row_text(t.screen(), 23, 57, 67), "<Line: 5   ");
        })
        .keys("x").key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_EQ(list, (std::vector<std::string>{
                        "┌OUTLINE────────────────────────────┐",
                        "│Main                         1     │",
                        "│Work                         5     │",
                        "└───────────────────────────────────┘"}));
    // The "x" typed after the jump lands right before FUNCTION, which proves the text position as
    // well as the screen's.
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "PROCEDURE Main\r\nDO Work\r\nRETURN\r\n\r\nxFUNCTION Work\r\nRETURN .T.\r\n* foo\r\n");
}

}  // namespace
}  // namespace velkan
