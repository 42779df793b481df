// Colours for the editor's lines, given by the program that runs the
// editor (syntax colours): drawing only, the text and the keys are not
// touched. A line's colours come from that line alone and one state carried
// from the line before it (inside a comment that runs over lines, say).
#pragma once

#include <cstdint>
#include <string_view>

namespace vk::edit {

class LinePainter {
public:
    virtual ~LinePainter() = default;
    // `attrs` holds one cell per character of the line, each the editor's
    // own attribute; the painter may change them. `inside` is the state the
    // line starts in; the result is the state the next line starts in.
    virtual bool paint(std::string_view line, bool inside, uint8_t* attrs) const = 0;
    // The state the next line starts in, without colouring this one.
    virtual bool carry(std::string_view line, bool inside) const = 0;
};

}  // namespace vk::edit
