// Alt-T, Alt-N and Alt-H in a whole workbench run: where the cursor lands,
// what is highlighted, the notices on the bottom line, and what replace
// leaves in the text and takes back in one undo.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "tables/xbase_data.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using FindKeys = test::Session;

const int kAltT = key::alt_letter('T'), kAltN = key::alt_letter('N'), kAltH = key::alt_letter('H'),
          kAltU = key::alt_letter('U');
constexpr uint8_t kMatch = 0x1E;  // the editing scheme's enhanced colour, GR+/B

// Creates FOO, types the lines before its header line and goes to the top.
void create_foo_with(vk::HeadlessTerminal& t, std::initializer_list<const char*> lines) {
    t.key(key::Enter).key(key::Enter).key(key::Enter).key(' ');
    for (const char* l : lines) t.keys(l).key(key::Enter);
    t.key(key::CtrlPgUp);
}

// What stands on the bottom frame line between "[F1 = HELP]" and the
// insert indicator, without the frame.
std::string notice(vk::Screen& s) {
    std::string row = vk::test::row_text(s, 23, 14, 33);
    for (std::size_t at; (at = row.find("\u2500")) != std::string::npos;) row.erase(at, 3);
    return vk::trim(row);
}

TEST_F(FindKeys, FindGoesForwardWrapsAndKeepsCaseOnlyWhenAskedTo) {
    struct Case {
        const char* text;
        int nexts;  // Alt-N after the find
        std::size_t line, col;
        const char* notice;
    };
    const Case cases[] = {
        {"beta", 0, 0, 6, ""},  // no capital: any case
        {"beta", 2, 2, 0, ""},
        {"beta", 3, 0, 6, "Search wrapped"},
        {"Beta", 1, 0, 6, "Search wrapped"},  // a capital: this case only
        {"BETA", 0, 2, 0, ""},
        {"zeta", 0, 0, 0, "Not found: zeta"},  // the cursor stays
    };
    create_foo_with(keys(), {"alpha Beta", "gamma beta", "BETA end"});
    for (const Case& c : cases) {
        keys().key(kAltT).keys(c.text).key(key::Enter);
        for (int i = 0; i < c.nexts; ++i) keys().key(kAltN);
        keys().then([&, c] {
            EXPECT_EQ(t.screen().row(), 2 + static_cast<int>(c.line)) << c.text << " " << c.nexts;
            EXPECT_EQ(t.screen().col(), 1 + static_cast<int>(c.col)) << c.text << " " << c.nexts;
            EXPECT_EQ(notice(t.screen()), c.notice) << c.text << " " << c.nexts;
            if (*c.notice == 'N') return;
            int row = 2 + static_cast<int>(c.line), col = 1 + static_cast<int>(c.col);
            EXPECT_EQ(vk::test::attr_picture(t.screen(), row, col - 1, row, col + 4, {{kMatch, 'm'}, {0x30, '.'}})[0],
                      ".mmmm.")
                << c.text;
        });
        keys().key(key::CtrlPgUp);
    }
    // The highlight and the notice go with the next key.
    keys().key(kAltT).keys("gamma").key(key::Enter).key(key::Right)
        .then([&] {
            EXPECT_EQ(notice(t.screen()), "");
            EXPECT_EQ(vk::test::attr_picture(t.screen(), 3, 1, 3, 5, {{kMatch, 'm'}, {0x30, '.'}})[0], ".....");
        })
        .key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_TRUE(keys().script_done());
}

TEST_F(FindKeys, ReplaceAsksAtEachMatchAndOneUndoTakesItAllBack) {
    struct Case {
        const char* what;
        std::vector<int> before;  // keys before Alt-H
        const char* answers;
        const char* text;
        const char* notice;
    };
    const char* original = "a x a\r\nx a\r\n* foo\r\n";
    const Case cases[] = {
        {"yes, no, yes", {}, "YNY", "bb x a\r\nx bb\r\n* foo\r\n", "2 replaced"},
        {"no, then all", {}, "NA", "a x bb\r\nx bb\r\n* foo\r\n", "2 replaced"},
        {"Esc stops, keeping what was replaced", {}, "Y\x1b", "bb x a\r\nx a\r\n* foo\r\n", "1 replaced"},
        {"from the second line on, wrapping", {key::Down}, "A", "bb x bb\r\nx bb\r\n* foo\r\n", "3 replaced"},
        {"unknown keys are ignored", {}, "q\x07yyy", "bb x bb\r\nx bb\r\n* foo\r\n", "3 replaced"},
    };
    std::string text, shown, undone;
    create_foo_with(keys(), {"a x a", "x a"});
    for (const Case& c : cases) {
        for (int k : c.before) keys().key(k);
        keys().key(kAltH).keys("a").key(key::Enter).keys("bb").key(key::Enter);
        for (const char* a = c.answers; *a; ++a) keys().key(static_cast<unsigned char>(*a));
        keys().then([&] { shown = notice(t.screen()); })
            .key(key::AltS).then([&] { text = vk::FIELD_GET("PRG").text(); })
            .key(kAltU).key(key::AltS).then([&, c] {
                EXPECT_EQ(text, c.text) << c.what;
                EXPECT_EQ(shown, c.notice) << c.what;
                EXPECT_EQ(vk::FIELD_GET("PRG").text(), original) << c.what;
            })
            .key(key::CtrlPgUp);
    }
    keys().key(kAltH).keys("zz").key(key::Enter).keys("y").key(key::Enter)
        .then([&] { EXPECT_EQ(notice(t.screen()), "Not found: zz"); })
        .key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_TRUE(keys().script_done());
}

}  // namespace
}  // namespace velkan
