// The display buffer: 25 rows of 80 cells, each a CP437 character byte and
// a PC attribute byte, laid out like the PC text page (byte 160 r + 2 c).
// Everything that draws writes these cells; terminals only present them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vk {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// A rectangle cut to the screen; empty when it lies outside or is reversed.
struct Rect {
    int top = 0, left = 0, bottom = -1, right = -1;
    bool empty() const { return bottom < top || right < left; }
    int rows() const { return empty() ? 0 : bottom - top + 1; }
    int cols() const { return empty() ? 0 : right - left + 1; }
};
Rect clip_to_screen(int top, int left, int bottom, int right);

class Screen {
public:
    Screen();

    uint8_t ch(int r, int c) const { return bytes_[offset(r, c)]; }
    uint8_t attr(int r, int c) const { return bytes_[offset(r, c) + 1]; }
    static bool on_screen(int r, int c) { return r >= 0 && r < kRows && c >= 0 && c < kCols; }
    // Writes one cell; cells off the screen are ignored.
    void put(int r, int c, uint8_t ch, uint8_t attr);
    void put_attr(int r, int c, uint8_t attr);
    void put_char(int r, int c, uint8_t ch);

    // The whole page, 4000 bytes, as the PC keeps it.
    const uint8_t* bytes() const { return bytes_.data(); }

    // Output of the run time. Each leaves the cursor where xBase does.
    // SAY: the text from (r, c) in attr, cut at the right edge; the cursor
    // moves behind it.
    void say(int r, int c, std::string_view text, uint8_t attr);
    // CLEAR TO / blanking: the rectangle (cut to the screen) filled with blanks.
    void clear_rect(int top, int left, int bottom, int right, uint8_t attr);
    // @ BOX: frame of 8 characters (corners and edges clockwise from the
    // top-left) and an optional 9th fill character.
    void box(int top, int left, int bottom, int right, std::string_view frame, uint8_t attr);
    // SCROLL: n > 0 moves the rows up, n < 0 down; n 0 blanks the rectangle.
    void scroll(int top, int left, int bottom, int right, int n, uint8_t attr);
    // SAVESCREEN / RESTSCREEN: the cells of a rectangle, two bytes each,
    // row by row. Both cut the coordinates to the screen alike.
    std::string save(int top, int left, int bottom, int right) const;
    void restore(int top, int left, int bottom, int right, std::string_view image);

    int row() const { return row_; }
    int col() const { return col_; }
    void set_cursor(int r, int c) { row_ = r; col_ = c; }

    // Bumped by every change, so a terminal can tell whether to present.
    uint64_t version() const { return version_; }

private:
    static std::size_t offset(int r, int c) { return static_cast<std::size_t>(160 * r + 2 * c); }
    std::array<uint8_t, kRows * kCols * 2> bytes_{};
    int row_ = 0, col_ = 0;
    uint64_t version_ = 0;
};

}  // namespace vk
