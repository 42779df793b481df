/*
 * Shows part of a document in a screen area and repaints only what it must. Moving the view or the
 * mark just sets all_, and the next draw then repaints every row, or otherwise only the rows the
 * document's damage covers.
 */
#include "runtime/edit/window.h"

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
    if (mark_length_ == 0) return;
    mark_length_ = 0;
    all_ = true;
}

void Window::draw_row(Screen& screen, const Document& doc, std::size_t row) const {
    int r = area_.top + static_cast<int>(row);
    std::size_t line = top_ + row;
    const std::string* text = line < doc.line_count() ? &doc.line_text(line) : nullptr;
    bool marked = mark_length_ > 0 && mark_at_.line == line;
    for (std::size_t c = 0; c < width(); ++c) {
        std::size_t col = left_ + c;
        // Places past the end of the line or of the document are drawn as blanks, which also wipes
        // what stood there before.
        uint8_t ch = text && col < text->size() ? static_cast<uint8_t>((*text)[col]) : ' ';
        bool in_mark = marked && col >= mark_at_.col && col < mark_at_.col + mark_length_;
        screen.put(r, area_.left + static_cast<int>(c), ch, in_mark ? mark_attr_ : attr_);
    }
}

void Window::draw(Screen& screen, Document& doc, uint8_t attr, uint8_t mark_attr) {
    Damage d = doc.take_damage();
    if (area_.empty()) return;
    if (attr != attr_ || mark_attr != mark_attr_) all_ = true;  // a new colour: everything in it
    attr_ = attr, mark_attr_ = mark_attr;
    for (std::size_t row = 0; row < height(); ++row)
        if (all_ || d.covers(top_ + row)) draw_row(screen, doc, row);
    all_ = false;
}

}  // namespace vk::edit
