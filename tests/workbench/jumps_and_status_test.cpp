// Jumps land where the user can see: the target with up to five lines
// above it, never on the window's last row; and the line and column of
// the status line follow every key.
#include <gtest/gtest.h>

#include <string>

#include "core/keyboard.h"
#include "editor/status_texts.h"
#include "tables/xbase_data.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using JumpKeys = test::Session;

constexpr int kTextTop = 2;  // the screen row of the window's first line

// "L1\r\nL2\r\n..." up to the line count.
std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "L" + std::to_string(i) + "\r\n";
    return text;
}

std::string status_position(const vk::Screen& s) { return vk::test::row_text(s, 23, 57, 76); }

// What the status line should say for the cursor, in a window not scrolled.
std::string cursor_position(const vk::Screen& s) {
    return line_text(s.row() - kTextTop + 1) + column_text(s.col() - 1);
}

// Alt-F and Alt-L reach every line: the field takes as many digits as the
// last line number has; the target shows five rows from the top.
TEST_F(JumpKeys, GoToLineReachesFiveDigitLinesAndShowsLinesAboveThem) {
    store_program("LONG", numbered_lines(30000));
    keys().key(' ')
        .key(key::AltL).keys("12345").key(key::Enter)
        .pause(0.01)  // the idle call draws the status line
        .then([&] {
            EXPECT_EQ(t.screen().row(), kTextTop + 5);
            EXPECT_EQ(vk::test::row_text(t.screen(), kTextTop + 5, 1, 6), "L12345");
            EXPECT_EQ(vk::test::row_text(t.screen(), kTextTop, 1, 6), "L12340");
            EXPECT_EQ(status_position(t.screen()), "<Line:12345Col: 0  >");
        })
        .key(key::AltF).keys("3").key(key::Enter)
        .then([&] {
            EXPECT_EQ(t.screen().row(), kTextTop + 2) << "line 3 has two lines above it";
            EXPECT_EQ(vk::test::row_text(t.screen(), kTextTop, 1, 2), "L1");
        })
        .key(key::Esc);
    Ending end = run(std::string("long"));
    EXPECT_EQ(end.status, 0) << end.message;
    EXPECT_TRUE(keys().script_done()) << "no digit typed into the text";
    vk::SELECT("PRG");
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), numbered_lines(30000));
}

// A match below the window is shown five rows from its top; one already
// in view with room around it leaves the window where it is.
TEST_F(JumpKeys, FindShowsTheMatchWithLinesAboveIt) {
    store_program("LONG", numbered_lines(200));
    keys().key(' ')
        .key(key::alt_letter('T')).keys("L150").key(key::Enter)
        .then([&] {
            EXPECT_EQ(t.screen().row(), kTextTop + 5);
            EXPECT_EQ(vk::test::row_text(t.screen(), kTextTop, 1, 4), "L145");
        })
        .key(key::alt_letter('T')).keys("L160").key(key::Enter)
        .then([&] {
            EXPECT_EQ(t.screen().row(), kTextTop + 15) << "in view: the window stays";
            EXPECT_EQ(vk::test::row_text(t.screen(), kTextTop, 1, 4), "L145");
        })
        .key(key::alt_letter('T')).keys("L166").key(key::Enter)
        .then([&] { EXPECT_EQ(t.screen().row(), kTextTop + 5) << "the last row is no place to land"; })
        .key(key::Esc);
    EXPECT_EQ(run(std::string("long")).status, 0);
    EXPECT_TRUE(keys().script_done());
}

// After keys the editor leaves to the key handler, the status line shows
// where the cursor now is.
TEST_F(JumpKeys, TheStatusLineFollowsKeysOfTheHandler) {
    store_program("P", "one\r\ntwo\r\nthree");
    std::vector<std::string> seen;
    auto look = [&] { seen.push_back(status_position(t.screen()) + " at " + cursor_position(t.screen())); };
    keys().key(' ').key(key::CtrlPgDn);
    for (int k : {25 /* Ctrl-Y on the last line */, key::alt_letter('U'), key::alt_letter('O'), key::alt_letter('U'),
                  key::AltM, key::F8})
        keys().key(k).pause(0.01).then(look);
    keys().key(key::Esc).keys("Y");
    EXPECT_EQ(run(std::string("p")).status, 0);
    EXPECT_TRUE(keys().script_done());
    ASSERT_EQ(seen.size(), 6u);
    for (const std::string& s : seen) {
        std::size_t at = s.find(" at ");
        EXPECT_EQ(s.substr(0, at), s.substr(at + 4)) << s;
    }
}

// Ctrl-F5 clears the title line to draw the new count: the free memory
// comes back with it.
TEST_F(JumpKeys, DeletingAVariableKeepsTheMemoryOnTheTitleLine) {
    store_program("P", "text\r\n");
    keys().key(' ')
        .key(key::F4).keys("ONE").key(key::Enter)
        .key(key::ctrl_f(5)).key(key::Enter)
        .pause(0.01)
        .then([&] {
            std::string title = vk::test::row_text(t.screen(), 0);
            EXPECT_NE(title.find("[0 Variables]"), std::string::npos) << title;
            EXPECT_NE(title.find("Aval Mem = "), std::string::npos) << title;
        })
        .key(key::Esc).keys("Y");
    EXPECT_EQ(run(std::string("p")).status, 0);
    EXPECT_TRUE(keys().script_done());
}

}  // namespace
}  // namespace velkan
