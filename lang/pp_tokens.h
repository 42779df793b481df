// A line cut into the pieces the preprocessor compares: names, numbers,
// texts, operators and single characters, each with where it stands.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vk::lang {

struct PpToken {
    enum Kind { Word, Number, Text, Operator, Open, Close, Comma, Other };
    Kind kind;
    std::size_t begin;
    std::size_t end;
    std::string_view text(std::string_view line) const { return line.substr(begin, end - begin); }
};

// The tokens of a line, as the expression parser reads them: '[' after a
// name, ')' , ']' or '}' opens a subscript, anywhere else a text; an
// unclosed text runs to the end of the line.
std::vector<PpToken> pp_tokens(std::string_view line);

// Where the bracket opened at tokens[i] is closed (the index of its closing
// token), or tokens.size() when it is not.
std::size_t matching_close(const std::vector<PpToken>& tokens, std::size_t i);

}  // namespace vk::lang

namespace vk::lang {

// Where the expression that starts at tokens[i] ends (the index after its
// last token): operands with the operators between them, calls,
// subscripts and brackets whole. It also ends before `stop` where an
// operator could stand, so that a rule's "<a> = <b>" can part at the '='.
// i itself when no expression starts there.
std::size_t expression_end(std::string_view line, const std::vector<PpToken>& tokens, std::size_t i,
                           std::string_view stop = {});

}  // namespace vk::lang
