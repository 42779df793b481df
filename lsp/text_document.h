// A text as the editor holds it (UTF-8), addressed as the protocol does:
// lines from 0 and characters counted in UTF-16 code units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vk::lsp {

struct Position {
    int line = 0;
    int character = 0;  // UTF-16 code units
    friend bool operator==(const Position&, const Position&) = default;
};

struct Range {
    Position start, end;
    friend bool operator==(const Range&, const Range&) = default;
};

class TextDocument {
public:
    TextDocument() { index_lines(); }
    explicit TextDocument(std::string text) : text_(std::move(text)) { index_lines(); }

    const std::string& text() const { return text_; }
    int line_count() const { return static_cast<int>(starts_.size()); }
    // Line n (from 0) without its line end; "" past the last one.
    std::string_view line(int n) const;

    void set_text(std::string text);
    // Replaces the range (as the protocol's incremental change does).
    void replace(const Range& range, std::string_view with);

    // Byte offset of a position; a line past the end is the end of the text,
    // a character past the line's end its end, one inside a surrogate pair
    // the start of its character.
    std::size_t offset_of(const Position& p) const;
    Position position_of(std::size_t offset) const;

    // Between UTF-16 units and code points within a line: the parser sees
    // one byte per character, so its columns count code points.
    int character_of_codepoint(int line, int codepoint) const;
    int codepoint_of_character(int line, int character) const;

private:
    std::string text_;
    std::vector<std::size_t> starts_;  // of every line; a line end is LF, CR LF or CR
    void index_lines();
};

// How many UTF-16 units the UTF-8 character beginning at s[i] takes, and
// how many bytes it has (a malformed byte counts as one character of one).
struct Utf8Step {
    int units;
    std::size_t bytes;
};
Utf8Step utf8_step(std::string_view s, std::size_t i);

}  // namespace vk::lsp
