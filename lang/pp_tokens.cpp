#include "lang/pp_tokens.h"

#include <cctype>

#include "lang/source.h"

namespace vk::lang {

namespace {

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// After these a '[' opens a subscript rather than a text.
bool ends_operand(const std::vector<PpToken>& out) {
    return !out.empty() && (out.back().kind == PpToken::Word || out.back().kind == PpToken::Close);
}

// ".T.", ".AND." and the like: the length of the word with its dots, or 0.
std::size_t dotted_word(std::string_view s, std::size_t i) {
    std::size_t j = i + 1;
    while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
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
            static constexpr std::string_view kTwo[] = {"->", ":=", "++", "--", "+=", "-=", "*=", "/=", "%=",
                                                        "^=", "==", "<>", "!=", "<=", ">=", "**", "=>"};
            kind = PpToken::Operator;
            i += 1;
            for (std::string_view op : kTwo)
                if (s.substr(start, 2) == op) i = start + 2;
            if (std::string_view("+-*/%^=<>#$!:@&|").find(c) == std::string_view::npos) kind = PpToken::Other;
        }
        out.push_back({kind, start, i});
    }
    return out;
}

std::size_t matching_close(const std::vector<PpToken>& tokens, std::size_t i) {
    int depth = 0;
    for (std::size_t k = i; k < tokens.size(); ++k) {
        if (tokens[k].kind == PpToken::Open) ++depth;
        else if (tokens[k].kind == PpToken::Close && --depth == 0) return k;
    }
    return tokens.size();
}

}  // namespace vk::lang
