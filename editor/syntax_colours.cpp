/*
 * Colours a program line by running the lexer over it and filling an attribute byte for every
 * character of each recognised part. The known words are collected from two tables and the colours
 * from a public variable when the painter is made, so later changes to either do not reach a
 * painter that already exists. One scan serves both painting and carrying the comment state; its
 * result for one line is the inside argument for the next.
 */
#include "editor/syntax_colours.h"

#include <algorithm>
#include <cctype>

#include "core/runtime.h"
#include "formats/textfns.h"
#include "core/colour.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "syntax/lexer.h"

namespace velkan {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

using vk::syntax::ident_char;
using vk::syntax::ident_start;
bool blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view s, std::size_t i) {
    while (i < s.size() && blank(s[i])) ++i;
    return i;
}

std::size_t word_end(std::string_view s, std::size_t i) {
    while (i < s.size() && ident_char(s[i])) ++i;
    return i;
}

// After a statement's first word: an assignment (x = 1, x := 1, x += 1),
// an array element or an alias, so the word names a variable.
bool names_a_variable(std::string_view s, std::size_t after) {
    // The bracket must touch the word. After a blank, '[' matches none of the operators below and
    // the word is not taken for a variable.
    if (after < s.size() && s[after] == '[') return true;
    std::size_t i = skip_blanks(s, after);
    if (i >= s.size()) return false;
    std::string_view rest = s.substr(i);
    // A single '=' assigns and "==" compares: "x = 1" names a variable, "x == 1" does not. An '='
    // that ends the line counts as an assignment.
    if (rest[0] == '=') return rest.size() < 2 || rest[1] != '=';
    for (std::string_view op : {":=", "+=", "-=", "*=", "/=", "->"})
        if (rest.substr(0, 2) == op) return true;
    return false;
}

}  // namespace

SyntaxScheme syntax_scheme(const vk::Value& colours) {
    SyntaxScheme s{};
    // This order is the order of the pairs in the colour text, both in the defaults and in the
    // given value.
    uint8_t* slots[] = {&s.comment, &s.string, &s.number, &s.command, &s.function};
    std::string_view defaults = kSyntaxColours;
    std::string_view given = colours.is_text() ? std::string_view(colours.text()) : std::string_view();
    for (uint8_t* slot : slots) {
        std::string_view d = defaults.substr(0, defaults.find(','));
        std::string_view g = given.substr(0, given.find(','));
        *slot = vk::attribute_of_pair(d, 0);
        // The default is already in the slot and is also the fallback for the given pair. With
        // "R/W,,G/N" the string colour and the last two keep their defaults.
        if (!vk::trim(g).empty()) *slot = vk::attribute_of_pair(g, *slot);
        // Steps past the pair and its comma; the min matters for the last pair, which has no
        // comma, and for a given text that has run out.
        defaults.remove_prefix(std::min(defaults.size(), d.size() + 1));
        given.remove_prefix(std::min(given.size(), g.size() + 1));
    }
    return s;
}

std::string SyntaxWords::upper(std::string_view word) {
    return vk::upper(word);
}

void SyntaxWords::add_command(std::string_view name, std::string_view syntax) {
    // "SET COLOR TO" begins with SET; "@...SAY" and "?" are punctuation,
    // which the painter knows itself.
    std::size_t end = word_end(name, 0);
    if (end > 0) {
        std::string word = upper(name.substr(0, end));
        // Inserts in order and without duplicates. The binary search in begins_statement relies on
        // commands_ staying sorted.
        auto at = std::lower_bound(commands_.begin(), commands_.end(), word);
        if (at == commands_.end() || *at != word) commands_.insert(at, word);
    }
    // Every upper-case word outside <...> and quotes.
    for (std::string_view text : {name, syntax}) {
        // Holds the character that ends the part being skipped, or 0 outside one. It starts afresh
        // for each text, so an unclosed quote in the name cannot swallow the syntax text.
        char closing = 0;
        for (std::size_t i = 0; i < text.size();) {
            char c = text[i];
            if (closing) {
                closing = c == closing ? 0 : closing;
                ++i;
            } else if (c == '<' || c == '"' || c == '\'') {
                closing = c == '<' ? '>' : c;
                ++i;
            } else if (ident_start(c)) {
                std::size_t e = word_end(text, i);
                std::string_view w = text.substr(i, e - i);
                // A word with any character outside A to Z, or of a single letter, is no keyword.
                // "SET COLOR TO" yields SET, COLOR and TO.
                if (w.size() > 1 && std::all_of(w.begin(), w.end(), [](char x) { return x >= 'A' && x <= 'Z'; }))
                    keywords_.insert(std::string(w));
                i = e;
            } else {
                ++i;
            }
        }
    }
}

void SyntaxWords::add_function(std::string_view name) {
    std::size_t e = word_end(name, 0);
    if (e > 0) functions_.insert(upper(name.substr(0, e)));
}

// A shortened word sorts just ahead of the commands that begin with it, so one binary search finds
// the candidate: with REPLACE and REPORT in the list, REPL lands on REPLACE. keyword_matches then
// decides whether the two agree.
bool SyntaxWords::begins_statement(std::string_view word) const {
    std::string u = upper(word);
    auto at = std::lower_bound(commands_.begin(), commands_.end(), u);
    // The first command at or after the word is the one it may cut.
    return at != commands_.end() && vk::syntax::keyword_matches(u, *at);
}

SyntaxWords words_from_tables() {
    SyntaxWords words;
    struct Table {
        const char* name;
        const char* skeletons;  // the code of the entries that are skeletons, not words
        bool functions;
    };
    for (const Table& t : {Table{"COMAND", "PRC", false}, Table{"FUNCT", "UDF", true}}) {
        vk::SELECT(t.name);
        // The loop moves the record pointer, so the position is kept here and restored once the
        // table has been read.
        double at = vk::RECNO();
        for (vk::GO_TOP(); !vk::EOF_(); vk::SKIP()) {
            // rfind from position 0 tests only the start of CODE, so this skips each entry whose
            // code begins with the skeleton prefix.
            if (vk::FIELD_GET("CODE").text().rfind(t.skeletons, 0) == 0) continue;
            std::string name = vk::trim(vk::FIELD_GET("COMAND").text());
            if (t.functions)
                words.add_function(name);
            else
                words.add_command(name, vk::trim(vk::FIELD_GET("STRUC").text()));
        }
        vk::GOTO(at);
    }
    // PRG is left selected whatever work area was current on entry; a caller working in another
    // area must select it again.
    vk::SELECT("PRG");
    return words;
}

// Walks the tokens of one line, hands each part to be coloured to mark, and returns whether a
// comment is still open at the end. Recognising keywords is more than colouring: keyword_before
// tells the lexer about them, which bears on how a following '[' is read, so the state-only mode
// must find them there too.
template <bool kPainting, class Mark>
bool SyntaxPainter::scan(std::string_view s, bool inside, Mark mark) const {
    using vk::syntax::Tok;
    vk::syntax::Lexer lx(s, inside, true);
    bool first = true;      // no token but comments read yet
    bool statement = false;  // the line begins with a command: its keywords are coloured
    for (vk::syntax::Token t = lx.next(); t.kind != Tok::End; t = lx.next()) {
        // Taken before first is cleared, since the cases below need the old value. A comment
        // leaves first set, so a command after a leading comment still begins the statement.
        const bool was_first = first;
        if (t.kind != Tok::Comment) first = false;
        switch (t.kind) {
            case Tok::Comment: mark(Kind::Comment, t.begin, t.end); break;
            case Tok::Text: mark(Kind::String, t.begin, t.end); break;
            case Tok::Number: mark(Kind::Number, t.begin, t.end); break;
            case Tok::Word: {
                std::string_view w = t.text(s);
                if (was_first) {
                    // When the first word names a variable, statement stays false and later words
                    // that happen to be keywords are not coloured as such.
                    if (words_.begins_statement(w) && !names_a_variable(s, t.end)) {
                        mark(Kind::Command, t.begin, t.end);
                        statement = true;
                        lx.keyword_before();
                    }
                    // The first word never reaches the function test below, so a function call
                    // that opens the line leaves its name unmarked unless it is also a command.
                    break;
                }
                std::size_t after = skip_blanks(s, t.end);
                char next = after < s.size() ? s[after] : '\0';
                // Only carrying the state: a keyword matters only before a '['.
                if (!kPainting && next != '[') break;
                // A known function followed by '(' is marked as a function even when the same word
                // is also a keyword; blanks before the '(' do not matter.
                if (kPainting && next == '(' && words_.function(w)) {
                    mark(Kind::Function, t.begin, t.end);
                } else if (statement && words_.keyword(w)) {
                    mark(Kind::Command, t.begin, t.end);
                    lx.keyword_before();
                }
                break;
            }
            default: {
                // "?", "??" and "@" begin statements of their own.
                char c = t.first(s);
                if (was_first && (c == '?' || c == '@')) {
                    std::size_t e = t.end;
                    // Moves the lexer past the second '?' so that it is not read as a token of its
                    // own, and extends e so that both are marked together.
                    if (c == '?' && e < s.size() && s[e] == '?') lx.seek(++e, false);
                    mark(Kind::Command, t.begin, e);
                    statement = true;
                    lx.keyword_before();
                }
                break;
            }
        }
    }
    return lx.in_comment();
}

// attrs must hold a byte for each character of the line. Bytes of unmarked parts are left as they
// were.
bool SyntaxPainter::paint(std::string_view line, bool inside, uint8_t* attrs) const {
    return scan<true>(line, inside, [&](Kind k, std::size_t from, std::size_t to) {
        uint8_t a = k == Kind::Comment  ? scheme_.comment
                    : k == Kind::String ? scheme_.string
                    : k == Kind::Number ? scheme_.number
                    : k == Kind::Command ? scheme_.command
                                         : scheme_.function;
        std::fill(attrs + from, attrs + to, a);
    });
}

bool SyntaxPainter::carry(std::string_view line, bool inside) const {
    // Most lines hold no '/': they neither open a comment over lines nor
    // close one, whatever else they hold.
    if (line.find('/') == kNone) return inside;
    // The marks are thrown away. Sharing scan with paint keeps both in agreement about where a
    // comment ends.
    return scan<false>(line, inside, [](Kind, std::size_t, std::size_t) {});
}

namespace {
constexpr const char* kSyntaxColoursVar = "C_SYNTAX";
}

void declare_syntax_colours() {
    vk::rt().vars().declare_public(kSyntaxColoursVar);
    vk::rt().vars().assign(kSyntaxColoursVar, vk::Value(kSyntaxColours));
}

std::unique_ptr<vk::edit::LinePainter> syntax_painter() {
    // Returns before any table is read, so on a monochrome display the selected work area does not
    // change either.
    if (!vk::ISCOLOR()) return nullptr;
    vk::Value colours;
    vk::rt().vars().get(kSyntaxColoursVar, colours);
    return std::make_unique<SyntaxPainter>(words_from_tables(), syntax_scheme(colours));
}

}  // namespace velkan
