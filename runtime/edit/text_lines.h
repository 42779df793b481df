// The memo editor's text: CP437 bytes cut into lines, each line keeping the
// break that ended it in the text, so that a text comes back byte for byte
// as it went in apart from what was edited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vk::edit {

enum class Break : uint8_t {
    None,  // the last line of the text
    Hard,  // CR LF: a line break typed by the user
    Soft,  // 141 LF: the editor's own word wrap, re-flowed as the text changes
    Lf,    // a lone LF from an imported text, shown as a break and kept
};

std::string_view break_bytes(Break b);

// A place in the text: line and column, both from 0. The column may stand
// past the end of its line; typing there fills the gap with blanks.
struct Pos {
    std::size_t line = 0, col = 0;
    friend bool operator==(const Pos&, const Pos&) = default;
};

struct Line {
    std::string text;
    Break end = Break::None;
};

// Never empty: an empty text is one empty line.
class TextLines {
public:
    TextLines() : lines_(1) {}
    static TextLines parse(std::string_view text);
    std::string str() const;

    std::size_t count() const { return lines_.size(); }
    Line& operator[](std::size_t i) { return lines_[i]; }
    const Line& operator[](std::size_t i) const { return lines_[i]; }
    std::vector<Line>& lines() { return lines_; }
    const std::vector<Line>& lines() const { return lines_; }

private:
    std::vector<Line> lines_;
};

}  // namespace vk::edit
