#include "editor/syntax_colours.h"

#include <algorithm>
#include <cctype>

#include "core/runtime.h"
#include "formats/textfns.h"
#include "core/colour.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"

namespace velkan {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// ASCII letters only, as xBase names are; no locale lookup per character.
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool word_start(char c) { return c == '_' || letter(c); }
bool word_char(char c) { return c == '_' || letter(c) || (c >= '0' && c <= '9'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view s, std::size_t i) {
    while (i < s.size() && blank(s[i])) ++i;
    return i;
}

std::size_t word_end(std::string_view s, std::size_t i) {
    while (i < s.size() && word_char(s[i])) ++i;
    return i;
}

// After a statement's first word: an assignment (x = 1, x := 1, x += 1),
// an array element or an alias, so the word names a variable.
bool names_a_variable(std::string_view s, std::size_t after) {
    if (after < s.size() && s[after] == '[') return true;
    std::size_t i = skip_blanks(s, after);
    if (i >= s.size()) return false;
    std::string_view rest = s.substr(i);
    if (rest[0] == '=') return rest.size() < 2 || rest[1] != '=';
    for (std::string_view op : {":=", "+=", "-=", "*=", "/=", "->"})
        if (rest.substr(0, 2) == op) return true;
    return false;
}

}  // namespace

SyntaxScheme syntax_scheme(const vk::Value& colours) {
    SyntaxScheme s{};
    uint8_t* slots[] = {&s.comment, &s.string, &s.number, &s.command, &s.function};
    std::string_view defaults = kSyntaxColours;
    std::string_view given = colours.is_text() ? std::string_view(colours.text()) : std::string_view();
    for (uint8_t* slot : slots) {
        std::string_view d = defaults.substr(0, defaults.find(','));
        std::string_view g = given.substr(0, given.find(','));
        *slot = vk::attribute_of_pair(d, 0);
        if (!vk::trim(g).empty()) *slot = vk::attribute_of_pair(g, *slot);
        defaults.remove_prefix(std::min(defaults.size(), d.size() + 1));
        given.remove_prefix(std::min(given.size(), g.size() + 1));
    }
    return s;
}

std::string SyntaxWords::upper(std::string_view word) {
    std::string u(word);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

void SyntaxWords::add_command(std::string_view name, std::string_view syntax) {
    // "SET COLOR TO" begins with SET; "@...SAY" and "?" are punctuation,
    // which the painter knows itself.
    std::size_t end = word_end(name, 0);
    if (end > 0) {
        std::string word = upper(name.substr(0, end));
        auto at = std::lower_bound(commands_.begin(), commands_.end(), word);
        if (at == commands_.end() || *at != word) commands_.insert(at, word);
    }
    // Every upper-case word outside <...> and quotes.
    for (std::string_view text : {name, syntax}) {
        char closing = 0;
        for (std::size_t i = 0; i < text.size();) {
            char c = text[i];
            if (closing) {
                closing = c == closing ? 0 : closing;
                ++i;
            } else if (c == '<' || c == '"' || c == '\'') {
                closing = c == '<' ? '>' : c;
                ++i;
            } else if (word_start(c)) {
                std::size_t e = word_end(text, i);
                std::string_view w = text.substr(i, e - i);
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

bool SyntaxWords::begins_statement(std::string_view word) const {
    std::string u = upper(word);
    auto at = std::lower_bound(commands_.begin(), commands_.end(), u);
    if (at == commands_.end()) return false;
    return *at == u || (u.size() >= 4 && at->compare(0, u.size(), u) == 0);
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
        double at = vk::RECNO();
        for (vk::GO_TOP(); !vk::EOF_(); vk::SKIP()) {
            if (vk::FIELD_GET("CODE").text().rfind(t.skeletons, 0) == 0) continue;
            std::string name = vk::trim(vk::FIELD_GET("COMAND").text());
            if (t.functions)
                words.add_function(name);
            else
                words.add_command(name, vk::trim(vk::FIELD_GET("STRUC").text()));
        }
        vk::GOTO(at);
    }
    vk::SELECT("PRG");
    return words;
}

template <bool kPainting, class Mark>
bool SyntaxPainter::scan(std::string_view s, bool inside, Mark mark) const {
    const std::size_t n = s.size();
    std::size_t i = 0;
    if (inside) {
        std::size_t e = s.find("*/");
        if (e == kNone) {
            mark(Kind::Comment, 0, n);
            return true;
        }
        mark(Kind::Comment, 0, e + 2);
        i = e + 2;
    }
    // The statement's first word, or a line that is all comment.
    bool statement = false;
    // Whether a value (a name, a literal, a closing bracket) stands just
    // before: a '[' then opens a subscript, not a string.
    bool after_value = false;
    i = skip_blanks(s, i);
    if (i < n && s[i] == '*') {
        mark(Kind::Comment, i, n);
        return false;
    }
    if (i < n && (s[i] == '@' || s[i] == '?')) {
        std::size_t e = i + 1 + (s[i] == '?' && i + 1 < n && s[i + 1] == '?');
        mark(Kind::Command, i, e);
        statement = true;
        i = e;
    } else if (i < n && word_start(s[i])) {
        std::size_t e = word_end(s, i);
        std::string_view w = s.substr(i, e - i);
        if (w.size() == 4 && vk::upper(w) == "NOTE") {
            mark(Kind::Comment, i, n);
            return false;
        }
        if (words_.begins_statement(w) && !names_a_variable(s, e)) {
            mark(Kind::Command, i, e);
            statement = true;
            i = e;
        }
    }
    while (i < n) {
        char c = s[i], next = i + 1 < n ? s[i + 1] : '\0';
        if ((c == '/' && next == '/') || (c == '&' && next == '&')) {
            mark(Kind::Comment, i, n);
            return false;
        }
        if (c == '/' && next == '*') {
            std::size_t e = s.find("*/", i + 2);
            mark(Kind::Comment, i, e == kNone ? n : e + 2);
            if (e == kNone) return true;
            i = e + 2;
        } else if (c == '"' || c == '\'' || (c == '[' && !after_value)) {
            std::size_t e = s.find(c == '[' ? ']' : c, i + 1);
            std::size_t end = e == kNone ? n : e + 1;
            mark(Kind::String, i, end);
            i = end;
            after_value = true;
        } else if (digit(c) || (c == '.' && digit(next))) {
            std::size_t e = i;
            while (e < n && (digit(s[e]) || s[e] == '.')) ++e;
            mark(Kind::Number, i, e);
            i = e;
            after_value = true;
        } else if (word_start(c)) {
            std::size_t e = word_end(s, i);
            std::string_view w = s.substr(i, e - i);
            std::size_t after = skip_blanks(s, e);
            after_value = true;
            // Only carrying the state: a keyword matters only before a '['.
            bool may_matter = kPainting || (after < n && s[after] == '[');
            if (kPainting && after < n && s[after] == '(' && words_.function(w)) {
                mark(Kind::Function, i, e);
            } else if (may_matter && statement && words_.keyword(w)) {
                mark(Kind::Command, i, e);
                after_value = false;
            }
            i = e;
        } else {
            if (!blank(c)) after_value = c == ')' || c == ']';
            ++i;
        }
    }
    return false;
}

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
    if (!vk::ISCOLOR()) return nullptr;
    vk::Value colours;
    vk::rt().vars().get(kSyntaxColoursVar, colours);
    return std::make_unique<SyntaxPainter>(words_from_tables(), syntax_scheme(colours));
}

}  // namespace velkan
