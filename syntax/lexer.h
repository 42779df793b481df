// The one reading of program text: names, numbers, texts, operators,
// brackets and comments, each with the byte range it covers. The
// preprocessor, the statement and expression parsers, the syntax colours
// and the outline all cut text with it, so they agree on what `[` starts,
// where a comment begins and which word a keyword is.
//
//   Lexer lx(line);                       // one line of text
//   for (Token t = lx.next(); t.kind != Tok::End; t = lx.next()) ...
//
// A '[' opens a subscript after an operand (a name, a closing bracket) and
// a text anywhere else; a caller that knows a word is a statement's keyword
// says so with keyword_before(), after which '[' is a text again
// (`SAY [x]`, `? [x]`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vk::syntax {

enum class Tok : std::uint8_t {
    End,
    Word,      // a name or keyword: letters, digits, '_'
    Number,    // 12, 1.5, .5
    Text,      // "…", '…' or […]; closed tells whether its quote came
    Logical,   // .T. .F. .Y. .N.
    Operator,  // + - * / % ^ = < > # $ ! : @ & | and two-character ones, .AND. .OR. .NOT.
    Open,      // ( [ {
    Close,     // ) ] }
    Comma,
    Dot,       // a '.' that starts nothing else ("&name.ext")
    Comment,   // // … , && … , /* … */ , and * or NOTE beginning a statement
    Other,     // a byte the language has no use for
};

struct Token {
    Tok kind = Tok::End;
    bool closed = true;  // a Text or a /* comment that ends on this line
    std::uint32_t begin = 0, end = 0;
    std::string_view text(std::string_view line) const { return line.substr(begin, end - begin); }
    char first(std::string_view line) const { return begin < line.size() ? line[begin] : '\0'; }
};

constexpr bool ident_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool ident_char(char c) { return ident_start(c) || (c >= '0' && c <= '9'); }
constexpr bool digit(char c) { return c >= '0' && c <= '9'; }

class Lexer {
public:
    // in_comment: the text begins inside a /* … */ comment of lines before.
    // statement_start: a '*' or NOTE first on it is a comment line.
    explicit Lexer(std::string_view text, bool in_comment = false, bool statement_start = false)
        : s_(text), in_comment_(in_comment), at_start_(statement_start) {}

    Token next() {
        Token t = scan();
        if (t.kind != Tok::Comment && t.kind != Tok::End) {
            at_start_ = false;
            operand_ = t.kind == Tok::Word || t.kind == Tok::Close;
        }
        return t;
    }

    // The last word read is a statement's keyword: a '[' after it is a text.
    void keyword_before() { operand_ = false; }
    // Whether the text ended inside a /* … */ comment.
    bool in_comment() const { return in_comment_; }
    std::size_t pos() const { return i_; }
    // Goes on from a position; operand says whether what stands before it ends an operand.
    void seek(std::size_t pos, bool operand) {
        i_ = pos;
        operand_ = operand;
        at_start_ = false;
    }

private:
    Token scan();
    std::string_view s_;
    std::size_t i_ = 0;
    bool in_comment_;
    bool at_start_;
    bool operand_ = false;
};

// Every token of a text (comments included), without the End.
std::vector<Token> tokens(std::string_view text, bool statement_start = false);

// Whether a word is the keyword (given in upper case): written out, or cut
// to four letters or more, in any case. Words shorter than four letters
// match only when whole ("DO", "IF", "TO").
bool keyword_matches(std::string_view word, std::string_view keyword);

// A line that opens a routine: PROCEDURE or FUNCTION, written out or cut,
// optionally after STATIC, INIT or EXIT (also cut), then a name.
struct RoutineHeader {
    bool function = false;
    bool is_static = false;
    std::size_t name_begin = 0, name_end = 0;  // the name's bytes
};
bool routine_header(std::string_view line, RoutineHeader& out);

}  // namespace vk::syntax
