// The editor's UTF-8 text as the language reads it: code page 437, one
// byte for each character, so that the parser's columns count characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vk::lsp {

// A character the code page has no form for, where it stands.
struct Unmappable {
    int line = 0;       // from 0
    int codepoint = 0;  // column in characters, from 0
    char32_t character = 0;
};

struct ParserText {
    std::string text;  // CP437; a lone CR is a line end of its own, as LF
    std::vector<Unmappable> unmappable;
};

ParserText parser_text(std::string_view utf8);

// A CP437 text read from disk as the editor would show it: ASCII, control
// characters and line ends as they are, the upper half as Unicode.
std::string editor_text(std::string_view cp437);

}  // namespace vk::lsp
