// The memo editor's window on the screen: which part of the text it shows
// (top line, left column), keeping the cursor in sight, and drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/edit/document.h"
#include "ui/edit/painter.h"
#include "terminal/screen.h"

namespace vk::edit {

class Window {
public:
    explicit Window(Rect area, const LinePainter* painter = nullptr) : area_(area), painter_(painter) {}

    const Rect& area() const { return area_; }
    std::size_t height() const { return static_cast<std::size_t>(area_.rows()); }
    std::size_t width() const { return static_cast<std::size_t>(area_.cols()); }
    std::size_t top() const { return top_; }
    std::size_t left() const { return left_; }
    uint8_t attr() const { return attr_; }
    uint8_t mark_attr() const { return mark_attr_; }

    // Shows the text from this line and column on (the next draw shows all).
    void scroll_to(std::size_t top, std::size_t left);
    // Scrolls as little as needed to bring the cursor into the window.
    void follow(Pos cursor);
    // The whole window is drawn at the next draw (after something else
    // drew over it).
    void invalidate() { all_ = true; }
    // Characters of one line drawn in the mark attribute (a match found),
    // until unmark().
    void mark(Pos at, std::size_t length);
    void unmark();

    // Draws what changed: the whole window after a scroll, else the lines
    // the document reports, in the given attribute (a mark in its own).
    void draw(Screen& screen, Document& doc, uint8_t attr, uint8_t mark_attr);
    // The screen cell of a text position (which must be in the window).
    int screen_row(Pos p) const { return area_.top + static_cast<int>(p.line - top_); }
    int screen_col(Pos p) const { return area_.left + static_cast<int>(p.col - left_); }

private:
    void draw_row(Screen& screen, const Document& doc, std::size_t row, bool inside);
    // The state line `line` starts in, carried down from the last line
    // whose state is known.
    bool starts_inside(const Document& doc, std::size_t line);
    Rect area_;
    const LinePainter* painter_;
    std::vector<bool> inside_;       // the carried state each line starts in, known for lines [0, known_)
    std::size_t known_ = 0;
    std::vector<int8_t> drawn_in_;   // per row: the state it was drawn in (-1: none)
    std::vector<uint8_t> cells_;     // a line's attributes while it is drawn
    std::size_t top_ = 0, left_ = 0;
    bool all_ = true;
    uint8_t attr_ = 0;
    Pos mark_at_;
    std::size_t mark_length_ = 0;
    uint8_t mark_attr_ = 0;
};

}  // namespace vk::edit
