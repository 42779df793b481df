/*
 * Keeps the page's cells and the cursor and carries out the drawing calls on them. After
 * construction, cells change only through put, put_attr and put_char, which skip positions off the
 * screen and raise the version, so drawing calls may run over an edge. Saying, clearing and boxing
 * also move the cursor; scrolling and restoring leave it alone.
 */
#include "terminal/screen.h"

#include <algorithm>

namespace vk {

Rect clip_to_screen(int top, int left, int bottom, int right) {
    // A rectangle wholly outside comes out reversed, which Rect::empty reports: rows 30 to 40
    // become top 30, bottom 24.
    Rect r{std::max(top, 0), std::max(left, 0), std::min(bottom, kRows - 1), std::min(right, kCols - 1)};
    return r;
}

Screen::Screen() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            bytes_[offset(r, c)] = ' ';
            bytes_[offset(r, c) + 1] = 0x07;
        }
}

void Screen::put(int r, int c, uint8_t ch, uint8_t attr) {
    if (!on_screen(r, c)) return;
    bytes_[offset(r, c)] = ch;
    bytes_[offset(r, c) + 1] = attr;
    ++version_;
}

void Screen::put_attr(int r, int c, uint8_t attr) {
    if (!on_screen(r, c)) return;
    bytes_[offset(r, c) + 1] = attr;
    ++version_;
}

void Screen::put_char(int r, int c, uint8_t ch) {
    if (!on_screen(r, c)) return;
    bytes_[offset(r, c)] = ch;
    ++version_;
}

void Screen::say(int r, int c, std::string_view text, uint8_t attr) {
    int col = c;
    for (unsigned char ch : text) {
        // Only the right edge ends the loop: from column -2, ABCD loses A and B and shows CD at
        // columns 0 and 1.
        if (col >= kCols) break;
        put(r, col, ch, attr);
        ++col;
    }
    row_ = r;
    col_ = std::min(col, kCols - 1);
}

void Screen::clear_rect(int top, int left, int bottom, int right, uint8_t attr) {
    Rect rc = clip_to_screen(top, left, bottom, right);
    for (int r = rc.top; r <= rc.bottom; ++r)
        for (int c = rc.left; c <= rc.right; ++c) put(r, c, ' ', attr);
    row_ = std::clamp(top, 0, kRows - 1);
    col_ = std::clamp(left, 0, kCols - 1);
}

void Screen::box(int top, int left, int bottom, int right, std::string_view frame, uint8_t attr) {
    if (frame.size() < 8 || bottom < top || right < left) return;  // a reversed box draws nothing
    auto at = [&](int i) { return static_cast<uint8_t>(frame[i]); };
    for (int c = left + 1; c < right; ++c) {
        put(top, c, at(1), attr);
        put(bottom, c, at(5), attr);
    }
    for (int r = top + 1; r < bottom; ++r) {
        put(r, right, at(3), attr);
        put(r, left, at(7), attr);
        if (frame.size() >= 9)
            for (int c = left + 1; c < right; ++c) put(r, c, at(8), attr);
    }
    // The corners come last; in a box one row high, the bottom edge and corners overwrite the top
    // ones.
    put(top, left, at(0), attr);
    put(top, right, at(2), attr);
    put(bottom, right, at(4), attr);
    put(bottom, left, at(6), attr);
    row_ = std::clamp(top, 0, kRows - 1);
    col_ = std::clamp(left + 1, 0, kCols - 1);
}

void Screen::scroll(int top, int left, int bottom, int right, int n, uint8_t attr) {
    Rect rc = clip_to_screen(top, left, bottom, right);
    if (rc.empty()) return;
    int h = rc.rows();
    // A shift of the full height or more leaves no row to keep, so below this point n is smaller
    // than h either way.
    if (n == 0 || n >= h || -n >= h) {
        for (int r = rc.top; r <= rc.bottom; ++r)
            for (int c = rc.left; c <= rc.right; ++c) put(r, c, ' ', attr);
        return;
    }
    auto copy_row = [&](int from, int to) {
        for (int c = rc.left; c <= rc.right; ++c) put(to, c, ch(from, c), this->attr(from, c));
    };
    if (n > 0) {
        // Runs downwards so that each row is read before it is overwritten: with rows 5 to 10 and
        // n 2, row 7 goes to 5, 10 goes to 8, and 9 and 10 are blanked.
        for (int r = rc.top; r + n <= rc.bottom; ++r) copy_row(r + n, r);
        for (int r = rc.bottom - n + 1; r <= rc.bottom; ++r)
            for (int c = rc.left; c <= rc.right; ++c) put(r, c, ' ', attr);
    } else {
        int m = -n;
        // Moving down copies from the bottom up for the same reason.
        for (int r = rc.bottom; r - m >= rc.top; --r) copy_row(r - m, r);
        for (int r = rc.top; r < rc.top + m; ++r)
            for (int c = rc.left; c <= rc.right; ++c) put(r, c, ' ', attr);
    }
}

std::string Screen::save(int top, int left, int bottom, int right) const {
    Rect rc = clip_to_screen(top, left, bottom, right);
    std::string out;
    if (rc.empty()) return out;
    out.reserve(static_cast<std::size_t>(rc.rows() * rc.cols() * 2));
    for (int r = rc.top; r <= rc.bottom; ++r)
        out.append(reinterpret_cast<const char*>(&bytes_[offset(r, rc.left)]),
                   static_cast<std::size_t>(rc.cols() * 2));
    return out;
}

// The image carries no size, so the rectangle must clip to the width it was saved with; another
// width shifts the cells from the second row on.
void Screen::restore(int top, int left, int bottom, int right, std::string_view image) {
    Rect rc = clip_to_screen(top, left, bottom, right);
    if (rc.empty()) return;
    std::size_t i = 0;
    for (int r = rc.top; r <= rc.bottom; ++r)
        for (int c = rc.left; c <= rc.right; ++c) {
            if (i + 2 > image.size()) return;  // a short image restores what it holds
            put(r, c, static_cast<uint8_t>(image[i]), static_cast<uint8_t>(image[i + 1]));
            i += 2;
        }
}

}  // namespace vk
