/*
 * Cuts a line into tokens with the expression lexer, then finds where a bracket or an expression
 * ends by walking those tokens, without evaluating anything. A token holds only offsets, so
 * expression_end must be given the same line that pp_tokens cut. It steps over brackets whole with
 * matching_close and reads the text of operators to decide whether they join operands.
 */
#include "lang/pp_tokens.h"

#include <algorithm>
#include <cctype>

#include "lang/source.h"
#include "syntax/lexer.h"

namespace vk::lang {

std::vector<PpToken> pp_tokens(std::string_view s) {
    std::vector<PpToken> out;
    syntax::Lexer lx(s);
    for (syntax::Token t = lx.next(); t.kind != syntax::Tok::End; t = lx.next()) {
        PpToken::Kind kind = PpToken::Other;
        switch (t.kind) {
            case syntax::Tok::Word: kind = PpToken::Word; break;
            case syntax::Tok::Number: kind = PpToken::Number; break;
            case syntax::Tok::Text: kind = PpToken::Text; break;
            case syntax::Tok::Logical:
            case syntax::Tok::Operator: kind = PpToken::Operator; break;
            case syntax::Tok::Open: kind = PpToken::Open; break;
            case syntax::Tok::Close: kind = PpToken::Close; break;
            case syntax::Tok::Comma: kind = PpToken::Comma; break;
            default: break;
        }
        out.push_back({kind, t.begin, t.end});
    }
    return out;
}

// Counts brackets of every shape in one depth and expects tokens[i] to be an opening one. In
// "f(a(1),2)" from index 1 the depth goes 1, 2, 1, 0 and the result is 8.
std::size_t matching_close(const std::vector<PpToken>& tokens, std::size_t i) {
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

// Logical and Operator tokens share one kind here, so the text has to tell a value such as .T.
// from an operator that joins two operands.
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

// Alternates between two states: operand is true while a value must come next and false once one
// is complete. With stop "=", "a = b" ends at index 1; without it, at 3.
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
                // An unclosed bracket gives t.size(), and the 1 added would pass the end, hence
                // the min.
                i = std::min(n, matching_close(t, i) + 1);
                operand = false;
            } else {
                break;
            }
            continue;
        }
        // Tested only after a complete operand, so a stop of "-" does not cut off the sign of
        // "-1".
        if (!stop.empty() && same_word(x, stop)) break;
        if (k.kind == PpToken::Open && x != "{") {  // a call or a subscript
            i = std::min(n, matching_close(t, i) + 1);
        } else if (k.kind == PpToken::Operator && (x == "++" || x == "--")) {
            // A postfix ++ or -- leaves the operand complete, so operand stays false.
            ++i;
        } else if (k.kind == PpToken::Operator && x != "@" && x != "&" && x != "!" && !logical_literal(x) &&
                   !same_word(x, ".NOT.")) {
            ++i;
            operand = true;
        } else if (k.kind == PpToken::Other && x == "." && k.begin == t[i - 1].end) {
            // "&name.suffix": the macro's name, its period and what the period joins on
            ++i;
            // The suffix belongs to the macro only when it touches the period; after a space it is
            // left for the caller.
            if (i < n && t[i].kind == PpToken::Word && t[i].begin == k.end) ++i;
        } else {
            break;
        }
    }
    return i;
}

}  // namespace vk::lang
