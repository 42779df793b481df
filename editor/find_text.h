// Finding a text in the editor's lines: forward from a place, wrapping at
// the end. A text without an upper-case letter matches either case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/edit/text_lines.h"

namespace velkan {

struct Found {
    vk::edit::Pos at;
    bool wrapped = false;  // found only by going on from the start of the text
};

class TextFinder {
public:
    explicit TextFinder(std::string_view text);
    const std::string& text() const { return text_; }
    bool ignores_case() const { return fold_; }

    // The first match at or after `from` within one line of its own.
    std::optional<vk::edit::Pos> next(const vk::edit::TextLines& lines, vk::edit::Pos from) const;
    // The first match at or after `from`, else the first from the start of
    // the text (wrapped).
    std::optional<Found> next_wrapping(const vk::edit::TextLines& lines, vk::edit::Pos from) const;

private:
    std::size_t in_line(std::string_view line, std::size_t from) const;
    std::string text_;
    std::string folded_;  // the text in lower case, when case is ignored
    bool fold_;
};

}  // namespace velkan
