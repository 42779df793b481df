#include "editor/syntax_colours.h"

#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "ui/memoedit.h"
#include "core/xbase.h"
#include "support/test_support.h"

namespace velkan {
namespace {

namespace key = vk::key;
constexpr int kCtrlW = 23;
constexpr uint8_t kPlain = 0x30;  // N/BG, the editing scheme's text

SyntaxWords some_words() {
    SyntaxWords w;
    w.add_command("USE", "USE <file> INDEX <index list> ALIAS <alias>");
    w.add_command("REPLACE", "REPLACE <field> WITH <expression> FOR <condition>");
    w.add_command("@...SAY", "@ <row>, <col> SAY <expression> PICTURE \"<picture>\"");
    w.add_command("LOCAL", "LOCAL <variable> := <value>");
    w.add_function("SUBSTR()");
    w.add_function("STR()");
    return w;
}

// The legend of the pictures: one letter a kind, '.' the plain text.
const std::map<uint8_t, char> kLegend = {
    {kPlain, '.'}, {0x38, 'c'}, {0x34, 's'}, {0x35, 'n'}, {0x3F, 'K'}, {0x31, 'f'}};

class SyntaxColours : public ::testing::Test {
protected:
    // The text in the editor's window with the painter, as it is first drawn.
    std::vector<std::string> drawn(const std::string& text, int rows) {
        vk::SETCOLOR("N/BG,GR+/B");
        vk::MemoeditOptions o;
        o.text = text;
        o.top = 2, o.left = 1, o.bottom = 22, o.right = 77;
        o.line_length = 120;
        o.painter = &painter;
        vk::memoedit(o);
        return vk::test::attr_picture(t.screen(), 2, 1, 1 + rows, 46, kLegend);
    }
    vk::test::TestRuntime t;
    SyntaxPainter painter{some_words(), syntax_scheme(vk::Value(kSyntaxColours))};
};

TEST_F(SyntaxColours, EachKindOfWordInItsOwnColour) {
    t.term().key(kCtrlW);
    std::vector<std::string> got = drawn(
        "* a whole comment line\r\n"
        "USE people INDEX names ALIAS p && the rest\r\n"
        "@ 10, 2 SAY 'Name' + [x] PICTURE \"@!\"\r\n"
        "LOCAL n := SUBSTR(s, 1, 2) + STR (3.5) // end\r\n"
        "REPL name WITH a[1] FOR use = 2\r\n"
        "use = 1.5 /* short */ + x\r\n"
        "NOTE an old comment",
        7);
    EXPECT_EQ(got, (std::vector<std::string>{
                       "cccccccccccccccccccccc........................",
                       "KKK........KKKKK.......KKKKK...ccccccccccc....",
                       "K.nn..n.KKK.ssssss...sss.KKKKKKK.ssss.........",
                       "KKKKK......ffffff....n..n....fff..nnn..cccccc.",
                       // A keyword after a command is one, even as a name.
                       "KKKK......KKKK...n..KKK.KKK...n...............",
                       "......nnn.ccccccccccc.........................",
                       "ccccccccccccccccccc...........................",
                   }));
}

// A /* on one line colours the lines after it up to its */, drawn again as
// soon as it is typed or taken away.
TEST_F(SyntaxColours, ACommentOverLinesColoursTheLinesBelowAsItIsTyped) {
    std::vector<std::string> opened, closed;
    t.rt().settings().insert_mode = true;
    t.term().keys("/*")
        .then([&] { opened = vk::test::attr_picture(t.screen(), 2, 1, 4, 8, kLegend); })
        .key(key::Backspace).key(key::Backspace)
        .then([&] { closed = vk::test::attr_picture(t.screen(), 2, 1, 4, 8, kLegend); })
        .key(kCtrlW);
    drawn("USE a\r\nUSE b */ USE\r\nUSE c", 3);
    EXPECT_EQ(opened, (std::vector<std::string>{"ccccccc.", "cccccccc", "KKK....."}));
    EXPECT_EQ(closed, (std::vector<std::string>{"KKK.....", "KKK.....", "KKK....."}));
}

TEST(SyntaxScheme, TakesTheGivenPairsAndDefaultsTheRest) {
    SyntaxScheme s = syntax_scheme(vk::Value("W/B,,GR+/B"));
    EXPECT_EQ(s.comment, 0x17);
    EXPECT_EQ(s.string, 0x34);  // the default R/BG
    EXPECT_EQ(s.number, 0x1E);
    EXPECT_EQ(s.function, 0x31);
    EXPECT_EQ(syntax_scheme(vk::Value(false)).comment, 0x38);  // not a text: the defaults
}

}  // namespace
}  // namespace velkan
