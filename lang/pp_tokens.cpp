/*
 * Cuts a line into tokens and finds in that list where a bracket or an expression ends. Tokens
 * hold byte offsets and no text, so the line they were cut from must be passed along whenever
 * their text is read. The scan goes left to right once, and how a '[' is read depends on the token
 * before it. expression_end walks the list with one flag, whether an operand or an operator is
 * due, and uses matching_close to step over bracketed parts whole.
 */
#include "lang/pp_tokens.h"

#include <algorithm>
#include <cctype>

#include "lang/source.h"

namespace vk::lang {

namespace {

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// After these a '[' opens a subscript rather than a text.
bool ends_operand(const std::vector<PpToken>& out) {
    // A text does not count here, so in "'a' [b]" the bracket starts a second text.
    return !out.empty() && (out.back().kind == PpToken::Word || out.back().kind == PpToken::Close);
}

// ".T.", ".AND." and the like: the length of the word with its dots, or 0.
std::size_t dotted_word(std::string_view s, std::size_t i) {
    std::size_t j = i + 1;
    while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
    // At least one letter and a closing period are needed: ".T." gives 3, while the period in
    // "a.b" gives 0 and becomes a token of its own.
    if (j == i + 1 || j >= s.size() || s[j] != '.') return 0;
    return j + 1 - i;
}

}  // namespace

std::vector<PpToken> pp_tokens(std::string_view s) {
    std::vector<PpToken> out;
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        std::size_t start = i;
        PpToken::Kind kind = PpToken::Other;
        if (c == '"' || c == '\'' || (c == '[' && !ends_operand(out))) {
            char close = c == '[' ? ']' : c;
            std::size_t end = s.find(close, i + 1);
            // An unclosed text takes the rest of the line, so i still moves forward and the loop
            // ends.
            i = end == std::string_view::npos ? s.size() : end + 1;
            kind = PpToken::Text;
        } else if (digit(c) || (c == '.' && i + 1 < s.size() && digit(s[i + 1]))) {
            while (i < s.size() && (digit(s[i]) || s[i] == '.')) ++i;
            kind = PpToken::Number;
        } else if (ident_start(c)) {
            while (i < s.size() && ident_char(s[i])) ++i;
            kind = PpToken::Word;
        } else if (c == '.' && dotted_word(s, i)) {
            i += dotted_word(s, i);
            kind = PpToken::Operator;
        } else if (c == '(' || c == '[' || c == '{') {
            ++i;
            kind = PpToken::Open;
        } else if (c == ')' || c == ']' || c == '}') {
            ++i;
            kind = PpToken::Close;
        } else if (c == ',') {
            ++i;
            kind = PpToken::Comma;
        } else {
            static constexpr std::string_view kTwo[] = {
                "->", ":=", "++", "--", "+=", "-=", "*=", "/=", "%=", "^=", "==", "<>", "!=", "<=", ">=", "**", "=>"};
            kind = PpToken::Operator;
            i += 1;
            // At the end of the line substr gives a single byte, which matches no pair, so a last
            // sign keeps its length of 1.
            for (std::string_view op : kTwo)
                if (s.substr(start, 2) == op) i = start + 2;
            // A lone '.' is not among these signs and becomes Other, the kind expression_end
            // expects for the period after a macro's name.
            if (std::string_view("+-*/%^=<>#$!:@&|").find(c) == std::string_view::npos) kind = PpToken::Other;
        }
        out.push_back({kind, start, i});
    }
    return out;
}

std::size_t matching_close(const std::vector<PpToken>& tokens, std::size_t i) {
    // Brackets are counted without comparing their kinds: in "(a[1])" the depth goes 1, 2, 1, 0
    // and the result is index 5.
    int depth = 0;
    for (std::size_t k = i; k < tokens.size(); ++k) {
        if (tokens[k].kind == PpToken::Open)
            ++depth;
        else if (tokens[k].kind == PpToken::Close && --depth == 0)
            return k;
    }
    return tokens.size();
}

}  // namespace vk::lang

namespace vk::lang {

namespace {

bool logical_literal(std::string_view op) {
    return op.size() == 3 && op[0] == '.' && std::string_view("TtFfYyNn").find(op[1]) != std::string_view::npos;
}

bool prefix_operator(std::string_view op) {
    return op == "-" || op == "+" || op == "!" || op == "@" || op == "&" || op == "++" || op == "--";
}

bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::size_t expression_end(std::string_view s, const std::vector<PpToken>& t, std::size_t i, std::string_view stop) {
    bool operand = true;
    const std::size_t n = t.size();
    while (i < n) {
        const PpToken& k = t[i];
        std::string_view x = k.text(s);
        if (operand) {
            if (k.kind == PpToken::Operator && same_word(x, ".NOT.")) {
                ++i;
            } else if (k.kind == PpToken::Operator && prefix_operator(x)) {
                ++i;
            } else if (k.kind == PpToken::Word || k.kind == PpToken::Number || k.kind == PpToken::Text ||
                       (k.kind == PpToken::Operator && logical_literal(x))) {
                ++i;
                operand = false;
            } else if (k.kind == PpToken::Open) {
                // For an unclosed bracket matching_close gives n, and n + 1 would lie past the
                // end; min holds it at n.
                i = std::min(n, matching_close(t, i) + 1);
                operand = false;
            } else {
                break;
            }
            continue;
        }
        // Looked at just where an operator is due and outside brackets: with stop "=", "f(x = 1) =
        // 2" ends at 6, the second '='.
        if (!stop.empty() && same_word(x, stop)) break;
        if (k.kind == PpToken::Open && x != "{") {  // a call or a subscript
            i = std::min(n, matching_close(t, i) + 1);
        } else if (k.kind == PpToken::Operator && (x == "++" || x == "--")) {
            ++i;
        } else if (k.kind == PpToken::Operator && x != "@" && x != "&" && x != "!" && !logical_literal(x) &&
                   !same_word(x, ".NOT.")) {
            ++i;
            // The sign calls for another operand: "a + b c" goes on over b and ends at c, giving
            // 3.
            operand = true;
        } else if (k.kind == PpToken::Other && x == "." && k.begin == t[i - 1].end) {
            // "&name.suffix": the macro's name, its period and what the period joins on
            ++i;
            // The suffix must touch the period; a word after a blank is no part of the macro.
            if (i < n && t[i].kind == PpToken::Word && t[i].begin == k.end) ++i;
        } else {
            break;
        }
    }
    return i;
}

}  // namespace vk::lang
