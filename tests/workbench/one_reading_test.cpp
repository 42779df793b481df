// The editor's syntax colours and outline read a program as the language
// does: what the parser takes as a text, a comment or a routine, they show so.
#include <gtest/gtest.h>

#include "editor/outline.h"
#include "editor/syntax_colours.h"
#include "lang/interpreter.h"
#include "lang/run.h"
#include "ui/edit/text_lines.h"
#include "support/test_support.h"

namespace velkan {
namespace {

// What the painter makes of one line: 's' text, 'c' comment, '.' the rest.
std::string painted(std::string_view line) {
    // Painting goes into a buffer of zeroes, one byte per character of the line, so a character
    // the painter leaves alone comes out as '.' too.
    SyntaxWords words;
    words.add_command("?", "? <expression list>");
    words.add_command("@...SAY", "@ <row>, <col> SAY <expression>");
    // Five different numbers let each painted byte be traced back to its colour: 1 is read below
    // as a comment and 2 as a text, while 3, 4 and 5 all fall together as '.'.
    SyntaxScheme scheme{1, 2, 3, 4, 5};
    SyntaxPainter painter(words, scheme);
    std::vector<uint8_t> attrs(line.size(), 0);
    painter.paint(line, false, attrs.data());
    std::string out;
    for (uint8_t a : attrs) out += a == 1 ? 'c' : a == 2 ? 's' : '.';
    return out;
}

// Runs the source as MAIN.PRG, overwriting that of the call before, and collects what the console
// prints. Newlines are stripped at both ends but blanks stay, so a number keeps its padding, as in
// "        21". A diagnostic fails the test without stopping it.
std::string run_output(vk::test::TestRuntime& t, vk::test::TempDir& dir, const std::string& source) {
    vk::test::write_file(dir.file("MAIN.PRG"), source);
    std::string out;
    t.rt().console().set_sink([&](std::string_view s) { out += s; });
    vk::lang::RunResult r = vk::lang::run_program(t.rt(), dir.file("MAIN.PRG"), {});
    for (const vk::lang::Diagnostic& d : r.errors) ADD_FAILURE() << vk::lang::format_diagnostic(d);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    while (!out.empty() && out.front() == '\n') out.erase(0, 1);
    return out;
}

TEST(OneReading, ColoursShowTextsAndCommentsWhereTheParserFindsThem) {
    struct Case {
        const char* line;    // run as a statement of its own
        const char* output;  // what running it shows
        const char* colours;
    };
    // The output proves how the parser read the line, and the colours must agree with it. In "? [a
    // // b] // c" the first // lies inside the bracketed text, columns 2 to 9, so the comment
    // starts at the second. After a closing brace the bracket is an index instead: {10, 20}[2] is
    // 20, plus 1 gives 21, and nothing is painted as text.
    const Case cases[] = {
        {"? {10, 20}[2] + 1", "        21", "................."},
        {"? [a] + 'b'", "ab", "..sss...sss"},
        {"? [a // b] // c", "a // b", "..ssssssss.cccc"},
        {"? \"it's\" // more", "it's", "..ssssss.ccccccc"},
        {"? 1 && more", "         1", "....ccccccc"},
        {"? 2 /* a */ + 1", "         3", "....ccccccc...."},
    };
    vk::test::TestRuntime t;
    vk::test::TempDir dir;
    for (const Case& c : cases) {
        EXPECT_EQ(run_output(t, dir, c.line), c.output) << c.line;
        EXPECT_EQ(painted(c.line), c.colours) << c.line;
    }
}

TEST(OneReading, TheOutlineListsTheRoutinesTheParserDefines) {
    // Shortened and lower-case keywords must still count as routines, while "func := 1" is an
    // assignment and must not be listed. "Last(a)" checks that the name ends at the parenthesis.
    const std::string source =
        "? 1\n"
        "STAT FUNC Helper\n"
        "RETURN 1\n"
        "proc Main\n"
        "RETURN\n"
        "func := 1\n"
        "FUNCTION Last(a)\n"
        "RETURN a\n";
    auto prog = vk::lang::Interpreter::parse_file_text(source, "/tmp/ONE.PRG");
    for (const vk::lang::Diagnostic& d : prog->errors) ADD_FAILURE() << vk::lang::format_diagnostic(d);
    std::vector<std::string> parsed;
    // Procedures marked implicit are left out, as the comparison is about routines the source
    // declares by name.
    for (const auto& p : prog->procs)
        if (!p->implicit) parsed.push_back(p->name);

    vk::edit::TextLines text = vk::edit::TextLines::parse(source);
    std::vector<std::string> listed;
    // The outline's names are put in capitals before they are compared with the parser's.
    for (const OutlineEntry& e : outline(text)) listed.push_back(vk::upper(e.name));
    EXPECT_EQ(listed, parsed);
    // The fixed list guards against both sides being wrong in the same way, such as both being
    // empty.
    EXPECT_EQ(listed, (std::vector<std::string>{"HELPER", "MAIN", "LAST"}));
}

}  // namespace
}  // namespace velkan
