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
