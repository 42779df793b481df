// What stands at a position of a text: the name under or before the
// cursor, the statement it is in, whether it is inside a string or comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lsp/text_document.h"

namespace vk::lsp {

struct WordAt {
    std::string text;  // as written
    Range range;
};

// The name the position touches (inside it or just after it).
std::optional<WordAt> word_at(const TextDocument& doc, const Position& p);
// The part of the name that ends at the position (what completion completes);
// an empty word at the position when none does.
WordAt word_before(const TextDocument& doc, const Position& p);

// The line up to the position, from its first non-blank.
struct LineBefore {
    std::string_view text;
    Position start;  // of text
    bool continued = false;  // the line before ends with ';': this is no statement's start
};
LineBefore line_before(const TextDocument& doc, const Position& p);

// Whether the end of this part of a line is inside a string or a comment.
bool in_string_or_comment(std::string_view line_part);

// What follows the word on its line, blanks skipped: '(' makes it a call.
char next_char_after(const TextDocument& doc, const WordAt& w);

}  // namespace vk::lsp
