/*
 * Keeps a text together with the byte offset at which each line starts, and converts between byte
 * offsets, UTF-16 positions and code point columns. The conversions walk a single line with
 * utf8_step, so they agree on malformed bytes. starts_ is rebuilt whenever the text changes and
 * begins with 0, so even an empty text has one line.
 */
#include "lsp/text_document.h"

#include <algorithm>

namespace vk::lsp {

Utf8Step utf8_step(std::string_view s, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length; a stray continuation byte counts as 1. A sequence cut off by
    // the end or lacking a continuation byte also falls back to one byte, so a walk moves forward
    // on whatever input.
    std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    if (i + len > s.size()) len = 1;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return {1, 1};
    // Four bytes mean a code point above U+FFFF, which is a surrogate pair in UTF-16.
    return {len == 4 ? 2 : 1, len};
}

void TextDocument::index_lines() {
    starts_.assign(1, 0);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // CR LF is stepped over as one line end: in "a\r\nb" the lines start at 0 and 3.
        if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ++i;
        if (text_[i] == '\n' || text_[i] == '\r') starts_.push_back(i + 1);
    }
}

void TextDocument::set_text(std::string text) {
    text_ = std::move(text);
    index_lines();
}

std::string_view TextDocument::line(int n) const {
    if (n < 0 || n >= line_count()) return {};
    std::size_t begin = starts_[static_cast<std::size_t>(n)];
    std::size_t end = n + 1 < line_count() ? starts_[static_cast<std::size_t>(n) + 1] : text_.size();
    while (end > begin && (text_[end - 1] == '\n' || text_[end - 1] == '\r')) --end;
    return std::string_view(text_).substr(begin, end - begin);
}

std::size_t TextDocument::offset_of(const Position& p) const {
    if (p.line < 0) return 0;
    if (p.line >= line_count()) return text_.size();
    std::string_view l = line(p.line);
    std::size_t begin = starts_[static_cast<std::size_t>(p.line)];
    std::size_t i = 0;
    int units = 0;
    while (i < l.size()) {
        Utf8Step step = utf8_step(l, i);
        // A step that would pass p.character is not taken: character 1 within a leading two-unit
        // character leaves i at 0.
        if (units + step.units > p.character) break;
        units += step.units;
        i += step.bytes;
    }
    return begin + i;
}

Position TextDocument::position_of(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    int line_no = static_cast<int>(it - starts_.begin()) - 1;
    std::string_view l = line(line_no);
    std::size_t begin = starts_[static_cast<std::size_t>(line_no)];
    std::size_t upto = std::min(offset - begin, l.size());
    int units = 0;
    for (std::size_t i = 0; i < upto;) {
        Utf8Step step = utf8_step(l, i);
        units += step.units;
        i += step.bytes;
    }
    return {line_no, units};
}

void TextDocument::replace(const Range& range, std::string_view with) {
    // Both offsets are taken before the text changes, while starts_ still fits it.
    std::size_t a = offset_of(range.start), b = offset_of(range.end);
    if (b < a) std::swap(a, b);
    text_.replace(a, b - a, with);
    index_lines();
}

int TextDocument::character_of_codepoint(int line_no, int codepoint) const {
    std::string_view l = line(line_no);
    int units = 0;
    std::size_t i = 0;
    for (int k = 0; k < codepoint && i < l.size(); ++k) {
        Utf8Step step = utf8_step(l, i);
        units += step.units;
        i += step.bytes;
    }
    return units;
}

int TextDocument::codepoint_of_character(int line_no, int character) const {
    std::string_view l = line(line_no);
    int units = 0, count = 0;
    for (std::size_t i = 0; i < l.size();) {
        Utf8Step step = utf8_step(l, i);
        if (units + step.units > character) break;
        units += step.units;
        i += step.bytes;
        ++count;
    }
    return count;
}

}  // namespace vk::lsp
