/*
 * Keeps a rectangle of the screen in step with a document while repainting as few rows as it can.
 * Scrolling and marking only set a flag; draw() combines it with the damage taken from the
 * document and the painter state each row was last drawn in to pick the rows to paint. That state
 * runs from line to line and is cached, so draw() cuts the cache back at a change before asking
 * for it.
 */
#include "ui/edit/window.h"

#include <algorithm>

namespace vk::edit {

void Window::scroll_to(std::size_t top, std::size_t left) {
    if (top != top_ || left != left_) all_ = true;
    top_ = top, left_ = left;
}

void Window::follow(Pos cursor) {
    std::size_t top = top_, left = left_;
    if (cursor.line < top) top = cursor.line;
    if (cursor.line >= top + height()) top = cursor.line + 1 - height();
    if (cursor.col < left) left = cursor.col;
    if (cursor.col >= left + width()) left = cursor.col + 1 - width();
    scroll_to(top, left);
}

void Window::mark(Pos at, std::size_t length) {
    mark_at_ = at, mark_length_ = length;
    all_ = true;
}

void Window::unmark() {
    // The memo editor calls this after each key it reads, so without a mark it must not force a
    // full redraw.
    if (mark_length_ == 0) return;
    mark_length_ = 0;
    all_ = true;
}

bool Window::starts_inside(const Document& doc, std::size_t line) {
    if (inside_.size() < doc.line_count()) inside_.resize(doc.line_count());
    if (known_ == 0) inside_[0] = false, known_ = 1;
    for (; known_ <= line; ++known_) inside_[known_] = painter_->carry(doc.line_text(known_ - 1), inside_[known_ - 1]);
    return inside_[line];
}

void Window::draw_row(Screen& screen, const Document& doc, std::size_t row, bool inside) {
    int r = area_.top + static_cast<int>(row);
    std::size_t line = top_ + row;
    const std::string* text = line < doc.line_count() ? &doc.line_text(line) : nullptr;
    if (text && painter_) {
        cells_.assign(text->size(), attr_);
        painter_->paint(*text, inside, cells_.data());
    }
    bool painted = text && painter_;
    bool marked = mark_length_ > 0 && mark_at_.line == line;
    for (std::size_t c = 0; c < width(); ++c) {
        std::size_t col = left_ + c;
        bool in_text = text && col < text->size();
        uint8_t ch = in_text ? static_cast<uint8_t>((*text)[col]) : ' ';
        uint8_t a = painted && in_text ? cells_[col] : attr_;
        if (marked && col >= mark_at_.col && col < mark_at_.col + mark_length_) a = mark_attr_;
        screen.put(r, area_.left + static_cast<int>(c), ch, a);
    }
}

void Window::draw(Screen& screen, Document& doc, uint8_t attr, uint8_t mark_attr) {
    Damage d = doc.take_damage();
    if (area_.empty()) return;
    if (attr != attr_ || mark_attr != mark_attr_) all_ = true;  // a new colour: everything in it
    attr_ = attr, mark_attr_ = mark_attr;
    // A changed line may change the state of every line after it.
    if (!d.empty()) known_ = std::min(known_, d.first + 1);
    if (drawn_in_.size() != height()) drawn_in_.assign(height(), -1);
    for (std::size_t row = 0; row < height(); ++row) {
        std::size_t line = top_ + row;
        bool inside = painter_ && line < doc.line_count() && starts_inside(doc, line);
        // A row with untouched text is still redrawn when its starting state flips; -1 equals
        // neither state.
        if (all_ || d.covers(line) || drawn_in_[row] != static_cast<int8_t>(inside)) {
            draw_row(screen, doc, row, inside);
            drawn_in_[row] = static_cast<int8_t>(inside);
        }
    }
    all_ = false;
}

}  // namespace vk::edit
