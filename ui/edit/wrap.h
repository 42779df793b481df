// Word wrap: a paragraph is a run of lines joined by soft breaks, ended by
// any other break. Its lines are laid out greedily, each holding at most
// `width` characters and ending after its last blank where a word would not
// fit; a word longer than a whole line is cut.
#pragma once

#include <cstddef>

#include "ui/edit/text_lines.h"

namespace vk::edit {

// The lines a re-flow rewrote, [first, first + rewritten), and how many
// lines the text gained (negative: lost).
struct Reflow {
    std::size_t first = 0;
    std::size_t rewritten = 0;
    std::ptrdiff_t added = 0;
    bool changed = false;  // whether any line's characters or break changed
};

// After line `edited` changed: lays its paragraph out again from the line
// before it, stopping as soon as a later line starts where it did, since
// the layout from there on is the old one. The cursor keeps its place in
// the paragraph's characters.
Reflow reflow_after_edit(TextLines& text, std::size_t edited, std::size_t width, Pos& cursor);

// Ctrl-B: lays out the whole paragraph holding `line` again.
Reflow reformat_paragraph(TextLines& text, std::size_t line, std::size_t width, Pos& cursor);

}  // namespace vk::edit
