// The bytes that take the terminal from what it shows to the next frame
// of the page, written from the terminal's own control strings. It keeps
// what the terminal shows (cells, cursor, colours, saved cursor) and sends
// only the difference:
// - rows that moved (a line put in or taken out, a scroll by a line) are
//   moved by the terminal in a scrolling region, and only the rows that
//   came in are written;
// - a colour change is one SGR sequence where the terminal's strings are
//   ANSI, and is sent only when a written cell needs it;
// - the cursor goes the cheapest way: along the row, by an address, or by
//   the terminal's saved cursor, which is kept where the frame last jumped
//   to and wrote (in an editor, the status line's column) with the colours
//   it wrote in: ESC 8 brings both back in 2 bytes;
// - runs of blanks are erased rather than written.
// No I/O here: the caller sends what a call gives.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/cell_look.h"
#include "terminal/page_view.h"
#include "terminal/screen.h"
#include "terminal/terminal_looks.h"
#include "terminal/terminal_strings.h"

namespace vk {

struct FrameCursor {
    int row = 0, col = 0;  // on the page
    bool visible = true;
};

class FrameWriter {
public:
    FrameWriter() = default;
    FrameWriter(TerminalStrings strings, Palette palette, bool unicode);

    // The bytes that show `page` (kRows × kCols cells of character and
    // attribute) placed by `view` in a window of lines × cols.
    const std::string& frame(const uint8_t* page, const PageView& view, int lines, int cols, FrameCursor cursor);
    // The window is too small: these lines from its top, cursor hidden.
    const std::string& notice(const std::vector<std::string>& lines);
    // What the terminal shows is not known any more (another program used
    // it, the window changed size): the next frame is drawn whole.
    void forget();
    // The terminal's own colours, the cursor shown at the window's last
    // line, and the normal screen back: before the terminal is given back.
    const std::string& leave(int lines);
    const std::string& bell();

private:
    struct Run { int row, col, end; bool jump; };  // page row, cells col..end-1

    const uint8_t* cell(const uint8_t* page, int row, int col) const { return page + 2 * (kCols * row + col); }
    int window_row(int page_row) const { return view_.top + page_row - view_.first_row; }
    void set_look(const Look& to);
    void draw_all_anew();
    void scroll_moved_rows(const uint8_t* page);
    void move_rows(int from_top, int to_top, int count, int region_top, int region_bottom, const uint8_t* page);
    void plan_runs(const uint8_t* page);
    void write_run(const uint8_t* page, const Run& run, bool keep_saved_here);
    void write_cell(uint8_t ch, uint8_t attr, int wrow, int wcol);
    // The cheapest way from the cursor to (wrow, wcol) of the window;
    // `page_row` is the page row there, whose cells may be written on the
    // way (-1: none).
    void motion(std::string& out, int wrow, int wcol, int page_row) const;
    // Along row wrow from column `from` to `to`, the colours in force
    // being *in_force (null: not known).
    void along_row(std::string& out, int wrow, int from, int to, int page_row, const Look* in_force) const;
    void move_to(int wrow, int wcol, int page_row, const Look& need);

    TerminalStrings strings_;
    LookChanges changes_;
    Palette palette_ = Palette::Mono;
    std::array<Look, 256> looks_{};
    std::array<bool, 256> hidden_{};
    std::array<std::string, 256> glyphs_;

    // What the terminal shows.
    std::array<uint8_t, kRows * kCols * 2> shown_{};
    std::array<bool, kRows> row_known_{};
    bool drawn_ = false;  // false: nothing of the page is on the screen
    PageView view_;
    int lines_ = 0, cols_ = 0;
    int cur_row_ = 0, cur_col_ = 0;
    bool cur_known_ = false;
    Look look_;
    bool look_known_ = false;
    int cursor_shown_ = -1;  // as civis and cnorm last left it; -1 unknown
    struct Saved { int row = 0, col = 0; Look look; bool valid = false; } saved_;

    const uint8_t* page_ = nullptr;  // the page being drawn, during frame()
    std::vector<Run> runs_;
    std::string out_;
};

}  // namespace vk
