/*
 * Works out which page rows a window shows and where they land, reading the page itself only to
 * choose the row a 24-line window gives up.
 */
#include "terminal/page_view.h"

#include "terminal/screen.h"

namespace vk {

namespace {

bool is_background(uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255 || (ch >= 176 && ch <= 178); }

}  // namespace

bool page_row_in_use(const uint8_t* page, int row) {
    const uint8_t* cells = page + 160 * row;
    for (int c = 0; c < kCols; ++c)
        if (!is_background(cells[2 * c])) return true;
    return false;
}

PageView page_view(int lines, int cols, const uint8_t* page) {
    PageView v;
    if (lines < kMinRows || cols < kMinCols) return v;
    v.fits = true;
    v.rows = lines >= kRows ? kRows : kMinRows;
    v.first_row = v.rows < kRows && page_row_in_use(page, kRows - 1) ? 1 : 0;
    // An odd spare line goes below: 30 lines give top 2 and leave 3 under the page.
    v.top = (lines - v.rows) / 2;
    v.left = (cols - kCols) / 2;
    return v;
}

}  // namespace vk
