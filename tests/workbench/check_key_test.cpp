// Alt-K in a whole workbench run: a notice when the text is sound, a pick
// list of the errors otherwise, and the cursor on the one chosen.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using CheckKey = test::Session;
const int kAltK = key::alt_letter('K');

// Creates FOO and types the lines below its header line.
void create_foo_with(vk::HeadlessTerminal& t, std::initializer_list<const char*> lines) {
    t.key(key::Enter).key(key::Enter).key(key::Enter).key(' ').key(key::CtrlPgDn).key(key::Enter);
    for (const char* l : lines) t.keys(l).key(key::Enter);
}

TEST_F(CheckKey, ASoundTextGetsANoticeAndTheKeyThatEndsItActs) {
    create_foo_with(keys(), {"x := 1", "? x"});
    keys().key(kAltK)
        .then([&] { EXPECT_TRUE(test::screen_has(t.screen(), "No errors")); })
        .keys("z")
        .then([&] { EXPECT_FALSE(test::screen_has(t.screen(), "No errors")); })
        .key(key::F10);
    run(std::string("foo"));
    EXPECT_EQ(work_file("FOO.PRG"), "* foo\r\n\r\nx := 1\r\n? x\r\nz\x1a");
}

TEST_F(CheckKey, ErrorsArePickedAndTheCursorGoesToTheOneChosen) {
    create_foo_with(keys(), {"x := 1", "IF x", "? (x", "DO WHILE .T.", "ENDIF"});
    keys().key(key::CtrlPgUp).key(kAltK)
        .then([&] {
            EXPECT_TRUE(test::screen_has(t.screen(), "ERRORS"));
            EXPECT_TRUE(test::screen_has(t.screen(), "4: IF without ENDIF")) << "the first in text order";

        })
        .key(key::Down).key(key::Enter)
        .then([&] {
            EXPECT_FALSE(test::screen_has(t.screen(), "ERRORS"));
            // The second in text order: line 5, at the column of its fault.
            EXPECT_EQ(vk::test::row_text(t.screen(), t.screen().row(), 1, 10), "? (x      ");
            EXPECT_EQ(t.screen().col(), 1 + 4);
        })
        .key(kAltK).key(key::Esc)
        .then([&] { EXPECT_FALSE(test::screen_has(t.screen(), "ERRORS")); })
        .key(key::F10);
    run(std::string("foo"));
    EXPECT_TRUE(keys().script_done());
}

TEST_F(CheckKey, TheErrorListLeavesTheCursorsLineInSight) {
    create_foo_with(keys(), {"x := 1", "? (x"});
    int cursor_row = 0;
    keys().key(key::CtrlPgUp).key(key::Down).key(key::Down).key(key::Down)
        .then([&] {
            cursor_row = t.screen().row();
            ASSERT_EQ(vk::test::row_text(t.screen(), cursor_row, 1, 4), "? (x");
        })
        .key(kAltK)
        .then([&] {
            EXPECT_TRUE(test::screen_has(t.screen(), "ERRORS"));
            EXPECT_EQ(vk::test::row_text(t.screen(), cursor_row, 1, 4), "? (x") << "the list stands elsewhere";
        })
        .key(key::Esc).key(key::F10);
    run(std::string("foo"));
    EXPECT_TRUE(keys().script_done());
}

}  // namespace
}  // namespace velkan
