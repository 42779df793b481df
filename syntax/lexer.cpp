/*
 * Cuts source text into tokens and picks out the lines that begin a routine. Each call of scan
 * yields one token as a pair of byte offsets into the text, so the text must outlive any use of
 * its tokens. The scanner moves a single position forward and carries an open block comment from
 * one call to the next; whether a statement is starting and whether an operand came before decide
 * how an asterisk, NOTE and a square bracket are read. The token list and the header test both
 * draw on this scanner, and keywords are compared without regard to case, abbreviations included.
 */
#include "syntax/lexer.h"

namespace vk::syntax {

namespace {

char up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Folds only the first argument; the second must already be in capitals or nothing matches.
bool same_word(std::string_view a, std::string_view upper) {
    if (a.size() != upper.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (up(a[i]) != upper[i]) return false;
    return true;
}

bool operator_char(char c) {
    switch (c) {
        case '+': case '-': case '*': case '/': case '%': case '^': case '=': case '<': case '>':
        case '#': case '$': case '!': case ':': case '@': case '&': case '|':
            return true;
        default:
            return false;
    }
}

bool two_char_operator(char a, char b) {
    switch (a) {
        case '-': return b == '>' || b == '-' || b == '=';
        case '+': return b == '+' || b == '=';
        case ':': case '%': case '^': case '/': case '!': return b == '=';
        case '*': return b == '=' || b == '*';
        case '=': return b == '=' || b == '>';
        case '<': return b == '>' || b == '=';
        case '>': return b == '=';
        default: return false;
    }
}

}  // namespace

// A word of four or more letters may cut the keyword short, a shorter one must be the whole of it:
// "func" matches FUNCTION, "fun" does not, and neither does "funk", whose fourth letter differs.
// The keyword must be given in capitals.
bool keyword_matches(std::string_view word, std::string_view keyword) {
    if (word.empty() || word.size() > keyword.size()) return false;
    if (word.size() < 4 && word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (up(word[i]) != keyword[i]) return false;
    return true;
}

namespace {

// The bytes a name goes on with, by their value: one look-up a byte in the
// loops that run the longest.
struct NameBytes {
    bool of[256] = {};
    constexpr NameBytes() {
        for (int c = 0; c < 256; ++c) of[c] = ident_char(static_cast<char>(c));
    }
};
constexpr NameBytes kNameBytes;

// The cast matters where char is signed: a byte above 127 would otherwise index before the table.
bool name_byte(char c) { return kNameBytes.of[static_cast<unsigned char>(c)]; }

}  // namespace

Token Lexer::scan() {
    const std::size_t n = s_.size();
    Token t;
    if (in_comment_ && i_ < n) {
        std::size_t e = s_.find("*/", i_);
        t.kind = Tok::Comment;
        t.begin = static_cast<std::uint32_t>(i_);
        i_ = e == std::string_view::npos ? n : e + 2;
        in_comment_ = e == std::string_view::npos;
        t.closed = !in_comment_;
        t.end = static_cast<std::uint32_t>(i_);
        return t;
    }
    while (i_ < n && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    // Set after the blanks are skipped, so they belong to no token.
    t.begin = static_cast<std::uint32_t>(i_);
    if (i_ >= n || in_comment_) {
        t.end = t.begin;
        return t;
    }
    const char c = s_[i_];
    const char d = i_ + 1 < n ? s_[i_ + 1] : '\0';
    // The end of a token and the place where the next scan starts are the same number, so every
    // branch below must leave through here or set both itself.
    auto done = [&](Tok kind, std::size_t end) {
        t.kind = kind;
        i_ = end;
        t.end = static_cast<std::uint32_t>(end);
        return t;
    };
    // A text has no escapes: it runs to the next closing character, or to the end of the input
    // with closed set to false.
    auto text = [&](char close) {
        std::size_t e = s_.find(close, i_ + 1);
        t.closed = e != std::string_view::npos;
        return done(Tok::Text, t.closed ? e + 1 : n);
    };
    auto number = [&] {
        std::size_t j = i_;
        while (j < n && digit(s_[j])) ++j;
        // The point belongs to the number only when a digit follows, so "1.5" is one token while
        // "1.AND." leaves its point for the operator. For ".5" the first loop takes nothing and
        // this step does the work.
        if (j + 1 < n && s_[j] == '.' && digit(s_[j + 1])) {
            ++j;
            while (j < n && digit(s_[j])) ++j;
        }
        return done(Tok::Number, j);
    };
    auto op = [&] { return done(Tok::Operator, i_ + (two_char_operator(c, d) ? 2 : 1)); };
    if (ident_start(c)) {
        std::size_t j = i_ + 1;
        while (j < n && name_byte(s_[j])) ++j;
        // The length test keeps longer names such as NOTES as ordinary words.
        if (at_start_ && j - i_ == 4 && same_word(s_.substr(i_, 4), "NOTE")) return done(Tok::Comment, n);
        return done(Tok::Word, j);
    }
    switch (c) {
        case '/':
            if (d == '/') return done(Tok::Comment, n);
            if (d == '*') {
                std::size_t e = s_.find("*/", i_ + 2);
                t.closed = e != std::string_view::npos;
                in_comment_ = !t.closed;
                return done(Tok::Comment, t.closed ? e + 2 : n);
            }
            return op();
        case '&': return d == '&' ? done(Tok::Comment, n) : op();
        case '*': return at_start_ ? done(Tok::Comment, n) : op();
        case '"': case '\'': return text(c);
        // After an operand, as in a[1], the bracket opens a subscript; elsewhere, as in x = [abc],
        // it starts a text that ends at "]".
        case '[': return operand_ ? done(Tok::Open, i_ + 1) : text(']');
        case '(': case '{': return done(Tok::Open, i_ + 1);
        case ')': case ']': case '}': return done(Tok::Close, i_ + 1);
        case ',': return done(Tok::Comma, i_ + 1);
        case '.': {
            if (digit(d)) return number();
            std::size_t j = i_ + 1;
            while (j < n && ident_start(s_[j])) ++j;
            // Needs at least one letter between two points. Words other than those below fall
            // through, so just the first point is taken and the letters are scanned next as a
            // word.
            if (j < n && s_[j] == '.' && j > i_ + 1) {
                std::string_view w = s_.substr(i_ + 1, j - i_ - 1);
                if (w.size() == 1 && (same_word(w, "T") || same_word(w, "F") || same_word(w, "Y") || same_word(w, "N")))
                    return done(Tok::Logical, j + 1);
                if (same_word(w, "AND") || same_word(w, "OR") || same_word(w, "NOT")) return done(Tok::Operator, j + 1);
            }
            return done(Tok::Dot, i_ + 1);
        }
        default: break;
    }
    if (digit(c)) return number();
    if (operator_char(c)) return op();
    // An unknown byte still moves the position on by one, which keeps callers that loop until the
    // end from standing still.
    return done(Tok::Other, i_ + 1);
}

std::vector<Token> tokens(std::string_view text, bool statement_start) {
    std::vector<Token> out;
    Lexer lx(text, false, statement_start);
    // The end token stops the loop and is not part of the result.
    for (Token t = lx.next(); t.kind != Tok::End; t = lx.next()) out.push_back(t);
    return out;
}

bool routine_header(std::string_view line, RoutineHeader& out) {
    // Most lines are not headers: their first letter already says so.
    std::size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
    if (first == line.size()) return false;
    // These are the first letters of PROCEDURE, FUNCTION, STATIC, INIT and EXIT; a keyword added
    // to the tests below needs its letter here too.
    switch (up(line[first])) {
        case 'P': case 'F': case 'S': case 'I': case 'E': break;
        default: return false;
    }
    Lexer lx(line);
    Token w = lx.next();
    if (w.kind != Tok::Word) return false;
    RoutineHeader h;
    std::string_view word = w.text(line);
    // One such word may stand before the routine keyword, but only STATIC is recorded.
    if (keyword_matches(word, "STATIC") || keyword_matches(word, "INIT") || keyword_matches(word, "EXIT")) {
        h.is_static = keyword_matches(word, "STATIC");
        w = lx.next();
        if (w.kind != Tok::Word) return false;
        word = w.text(line);
    }
    h.function = keyword_matches(word, "FUNCTION");
    if (!h.function && !keyword_matches(word, "PROCEDURE")) return false;
    Token name = lx.next();
    if (name.kind != Tok::Word) return false;  // "FUNCTION" alone, or "PROCEDURE := 1"
    // For "stat func foo" the name runs from 10 to 13. What follows it is not looked at.
    h.name_begin = name.begin;
    h.name_end = name.end;
    // Written only on success, so a caller's header keeps its old contents when the answer is
    // false.
    out = h;
    return true;
}

}  // namespace vk::syntax
