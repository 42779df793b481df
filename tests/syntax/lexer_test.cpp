/*
 * Checks how a line is cut into tokens, how a comment carries on from one line to the next, and
 * how shortened keywords and routine headers are recognised. The broad cases are rows of tables:
 * cut() turns the tokens of a line into one string, which is compared with the string in the row.
 * Where the state between two tokens or two lines matters, the tests drive a Lexer step by step.
 */
#include "syntax/lexer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vk::syntax::Tok;

// A token list written as text: each token's kind letter and its text, so a
// case reads like the line it cuts: W word, N number, T text, L logical,
// O operator, ( open, ) close, , comma, . dot, C comment, ? other; an
// unclosed text or comment has a '!' after its letter.
std::string cut(std::string_view line, bool statement_start = false) {
    std::string out;
    for (const vk::syntax::Token& t : vk::syntax::tokens(line, statement_start)) {
        // The kind is the index into this string, so the letters must stand in the order of Tok's
        // enumerators. Brackets and braces share the letters of the parentheses: '[' comes out as
        // "(:[", and only the text after the colon tells them apart.
        static constexpr const char* kLetters = " WNTLO(),.C?";
        if (!out.empty()) out += ' ';
        out += kLetters[static_cast<int>(t.kind)];
        if (!t.closed) out += '!';
        out += ':';
        out += t.text(line);
    }
    return out;
}

struct Case {
    const char* line;
    bool statement_start;
    const char* tokens;
};

// The start of a statement changes the meaning of some signs and words: "* a whole line" is one
// comment there, while in "n * 2" the star follows an operand and stays an operator. The word must
// also be whole: "notes := 1" is no note.
TEST(Lexer, CutsLinesAsTheLanguageReadsThem) {
    const Case cases[] = {
        // '[' is a subscript after an operand, a text anywhere else
        {"x := {10, 20}[2] + 1", false, "W:x O::= (:{ N:10 ,:, N:20 ):} (:[ N:2 ):] O:+ N:1"},
        {"a[1] := [b]", false, "W:a (:[ N:1 ):] O::= T:[b]"},
        {"f(x)[2]", false, "W:f (:( W:x ):) (:[ N:2 ):]"},
        {"? [a]", true, "?:? T:[a]"},
        {"[open", false, "T!:[open"},
        // quotes inside the other kind of quotes
        {"\"it's\" + 'say \"hi\"'", false, "T:\"it's\" O:+ T:'say \"hi\"'"},
        // numbers, logicals and dotted operators in any case
        {".T. .and. .5 1.25 x.n.", false, "L:.T. O:.and. N:.5 N:1.25 W:x L:.n."},
        {"1.", false, "N:1 .:."},
        // two-character operators, a macro and its suffix
        {"a->b += c ** 2 <> 3", false, "W:a O:-> W:b O:+= W:c O:** N:2 O:<> N:3"},
        {"USE &f.dbf", false, "W:USE O:& W:f .:. W:dbf"},
        // comments of every kind
        {"x := 1 // rest", false, "W:x O::= N:1 C:// rest"},
        {"x := 1 && rest", false, "W:x O::= N:1 C:&& rest"},
        {"x /* in */ + 1", false, "W:x C:/* in */ O:+ N:1"},
        {"x /* open", false, "W:x C!:/* open"},
        {"* a whole line", true, "C:* a whole line"},
        {"note a whole line", true, "C:note a whole line"},
        {"n * 2", true, "W:n O:* N:2"},
        {"notes := 1", true, "W:notes O::= N:1"},
    };
    for (const Case& c : cases) EXPECT_EQ(cut(c.line, c.statement_start), c.tokens) << c.line;
}

TEST(Lexer, AKeywordBeforeABracketMakesItAText) {
    std::string_view line = "SAY [x]";
    vk::syntax::Lexer lx(line);
    EXPECT_EQ(lx.next().kind, Tok::Word);
    // After a plain word '[' opens a subscript, as in "a[1]". The call has to come between the
    // word and the bracket for [x] to be one text token.
    lx.keyword_before();
    vk::syntax::Token t = lx.next();
    EXPECT_EQ(t.kind, Tok::Text);
    EXPECT_EQ(t.text(line), "[x]");
}

TEST(Lexer, ACommentGoesOnOverLines) {
    vk::syntax::Lexer first("x /* begins");
    while (first.next().kind != Tok::End) {
    }
    ASSERT_TRUE(first.in_comment());
    // An empty line yields nothing but End and must still pass the open comment on, or the line
    // after it would be read as code.
    vk::syntax::Lexer empty("", true);
    EXPECT_EQ(empty.next().kind, Tok::End);
    EXPECT_TRUE(empty.in_comment());
    std::string_view line = "still */ y";
    vk::syntax::Lexer second(line, true);
    EXPECT_EQ(second.next().text(line), "still */");
    EXPECT_EQ(second.next().text(line), "y");
    EXPECT_FALSE(second.in_comment());
}

TEST(Keywords, CutToFourLettersOrMore) {
    struct K {
        const char* word;
        const char* keyword;
        bool matches;
    };
    // Four letters are enough, and further ones must agree too: "PROX" fails at its fourth letter,
    // "PROCEDURES" by being longer than the keyword. A keyword under four letters has to be whole,
    // so "D" is not DO.
    const K cases[] = {
        {"PROC", "PROCEDURE", true},   {"proced", "PROCEDURE", true}, {"PRO", "PROCEDURE", false},
        {"PROCEDURES", "PROCEDURE", false}, {"PROX", "PROCEDURE", false}, {"DO", "DO", true},
        {"D", "DO", false},            {"stat", "STATIC", true},      {"", "IF", false},
    };
    for (const K& k : cases) EXPECT_EQ(vk::syntax::keyword_matches(k.word, k.keyword), k.matches) << k.word;
}

TEST(Keywords, RoutineHeaders) {
    struct H {
        const char* line;
        bool header;
        bool function, is_static;
        const char* name;
    };
    const H cases[] = {
        {"STAT FUNC Helper", true, true, true, "Helper"},
        {"  proc main", true, false, false, "main"},
        {"function f(a, b)", true, true, false, "f"},
        {"EXIT PROCEDURE Bye", true, false, false, "Bye"},
        {"INIT PROC Hello", true, false, false, "Hello"},
        {"FUNCTION", false, false, false, ""},
        {"func := 1", false, false, false, ""},
        {"static x := 1", false, false, false, ""},
        {"PROCESS x", false, false, false, ""},
    };
    for (const H& h : cases) {
        vk::syntax::RoutineHeader got;
        ASSERT_EQ(vk::syntax::routine_header(h.line, got), h.header) << h.line;
        if (!h.header) continue;
        EXPECT_EQ(got.function, h.function) << h.line;
        EXPECT_EQ(got.is_static, h.is_static) << h.line;
        // The name comes back as offsets into the line, the end one past the last letter: 7 and 11
        // for "  proc main".
        EXPECT_EQ(std::string_view(h.line).substr(got.name_begin, got.name_end - got.name_begin), h.name) << h.line;
    }
}

}  // namespace
