#include "lsp/text_document.h"

#include <gtest/gtest.h>

#include "lsp/parser_text.h"

namespace vk::lsp {
namespace {

// "é" is one UTF-16 unit in two bytes, "𝄞" two units in four bytes.
const std::string kText = "a\xC3\xA9" "b\r\n\xF0\x9D\x84\x9E" "x\ny";

TEST(TextDocument, PositionsCountUtf16Units) {
    TextDocument d(kText);
    struct Case {
        Position p;
        std::size_t offset;
    } cases[] = {
        {{0, 0}, 0}, {{0, 2}, 3}, {{0, 3}, 4}, {{0, 99}, 4},  // past the end: the line's end
        {{1, 0}, 6}, {{1, 1}, 6},                             // inside the pair: its start
        {{1, 2}, 10}, {{1, 3}, 11}, {{2, 1}, 13}, {{7, 0}, 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.offset_of(c.p), c.offset) << c.p.line << ":" << c.p.character;
    }
    EXPECT_EQ(d.position_of(10), (Position{1, 2}));
    EXPECT_EQ(d.position_of(4), (Position{0, 3}));
    EXPECT_EQ(d.character_of_codepoint(1, 1), 2);
    EXPECT_EQ(d.codepoint_of_character(1, 2), 1);
}

TEST(TextDocument, IncrementalChangesAcrossLines) {
    TextDocument d("one\ntwo\nthree\n");
    d.replace({{0, 1}, {2, 2}}, "X");  // "o" + "X" + "ree"
    EXPECT_EQ(d.text(), "oXree\n");
    d.replace({{1, 0}, {1, 0}}, "new\r\nlines");
    EXPECT_EQ(d.line_count(), 3);
    EXPECT_EQ(d.line(1), "new");
    EXPECT_EQ(d.line(2), "lines");
    d.replace({{0, 5}, {1, 0}}, "");  // joins two lines: "oXree" + "new"
    EXPECT_EQ(d.line(0), "oXreenew");
    // A lone CR ends a line too, as the protocol counts them.
    d.set_text("a\rb");
    EXPECT_EQ(d.line_count(), 2);
    EXPECT_EQ(d.line(1), "b");
}

TEST(ParserText, OneBytePerCharacterAndUnmappableNamed) {
    ParserText t = parser_text("x := \"\xC3\xA9\xE2\x82\xAC\"\r\ny\rz");
    EXPECT_EQ(t.text, "x := \"\x82\x7F\"\r\ny\nz");
    ASSERT_EQ(t.unmappable.size(), 1u);
    EXPECT_EQ(t.unmappable[0].line, 0);
    EXPECT_EQ(t.unmappable[0].codepoint, 7);
    EXPECT_EQ(t.unmappable[0].character, U'\u20AC');
    EXPECT_EQ(editor_text("\x82\r\n"), "\xC3\xA9\r\n");
}

}  // namespace
}  // namespace vk::lsp
