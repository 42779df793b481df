// Where the 25 × 80 page sits in a terminal window of any size: centred
// when the window is larger, 24 of its rows when the window has only 24,
// and not at all when the window is smaller than that.
#pragma once

#include <cstdint>

namespace vk {

inline constexpr int kMinRows = 24;  // the page with one row out of view
inline constexpr int kMinCols = 80;

struct PageView {
    bool fits = false;  // false: the window is too small to show the page
    int first_row = 0;  // the first page row shown
    int rows = 0;       // how many page rows are shown (24 or 25)
    int top = 0;        // the window position of the first row shown
    int left = 0;       // the window column of page column 0
    bool operator==(const PageView&) const = default;
    bool shows(int page_row) const { return fits && page_row >= first_row && page_row < first_row + rows; }
};

// A page row is in use when it holds a character other than blanks and
// the shade characters the screens rest on; attributes alone (a shadow)
// do not count.
bool page_row_in_use(const uint8_t* page, int row);

// The view of the page (4000 bytes, as the PC keeps it) in a window of
// lines × cols. With 24 lines the bottom row is left out unless it is in
// use, when the top row is left out instead: a box or a program's output
// on the bottom row is then whole.
PageView page_view(int lines, int cols, const uint8_t* page);

}  // namespace vk
