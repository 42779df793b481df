#include "terminal/frame_writer.h"

#include <cstring>

#include "terminal/cp437.h"
#include "terminal/cp437_ascii.h"

namespace vk {

namespace {

constexpr std::size_t kRowBytes = 2 * kCols;

// Rows are compared by hash first when looking for rows that moved.
uint64_t row_hash(const uint8_t* row) {
    uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < kRowBytes; ++i) h = (h ^ row[i]) * 1099511628211ull;
    return h;
}

// The cheaper of two ways, kept in `best`.
void keep_shorter(std::string& best, bool& have, const std::string& candidate) {
    if (!have || candidate.size() < best.size()) best = candidate, have = true;
}

}  // namespace

FrameWriter::FrameWriter(TerminalStrings strings, Palette palette, bool unicode)
    : strings_(std::move(strings)), changes_(strings_), palette_(palette) {
    for (int a = 0; a < 256; ++a) {
        CellLook look = look_of(static_cast<uint8_t>(a), palette);
        looks_[static_cast<std::size_t>(a)] = terminal_look(look, palette);
        hidden_[static_cast<std::size_t>(a)] = look.hidden;
        uint8_t ch = static_cast<uint8_t>(a);
        glyphs_[static_cast<std::size_t>(a)] = unicode ? utf8_encode(cp437_to_unicode(ch)) : std::string(1, cp437_to_ascii(ch));
    }
    out_.reserve(8192);
}

void FrameWriter::forget() {
    drawn_ = false;
    cur_known_ = false;
    look_known_ = false;
    cursor_shown_ = -1;
    saved_.valid = false;
}

void FrameWriter::set_look(const Look& to) {
    changes_.append(out_, look_, look_known_, to);
    look_ = to;
    look_known_ = true;
}

const std::string& FrameWriter::bell() {
    out_ = strings_.bel.empty() ? std::string("\a") : strings_.bel;
    return out_;
}

const std::string& FrameWriter::leave(int lines) {
    out_.clear();
    out_ += strings_.sgr0;
    out_ += strings_.cnorm;
    strings_.cup.append(out_, lines - 1, 0);
    out_ += strings_.rmcup;
    forget();
    return out_;
}

const std::string& FrameWriter::notice(const std::vector<std::string>& lines) {
    out_.clear();
    set_look(Look{});
    out_ += strings_.clear;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        strings_.cup.append(out_, static_cast<int>(i), 0);
        out_ += lines[i];
    }
    out_ += strings_.civis;
    forget();
    // The screen now holds the notice in the terminal's own colours.
    look_known_ = true;
    cursor_shown_ = 0;
    return out_;
}

// The window is cleared in the terminal's own colours: the margins around
// the page are blank in them, and every cell of the page is written.
void FrameWriter::draw_all_anew() {
    set_look(Look{});
    out_ += strings_.clear;
    cur_row_ = cur_col_ = 0;
    cur_known_ = !strings_.clear.empty();
    row_known_.fill(false);
    saved_.valid = false;
    drawn_ = true;
}

const std::string& FrameWriter::frame(const uint8_t* page, const PageView& view, int lines, int cols, FrameCursor cursor) {
    out_.clear();
    page_ = page;
    if (!drawn_ || view != view_ || lines != lines_ || cols != cols_) {
        view_ = view;
        lines_ = lines;
        cols_ = cols;
        draw_all_anew();
    } else {
        scroll_moved_rows(page);
    }
    plan_runs(page);
    // The saved cursor goes to the last place the frame jumps to and
    // writes at: the next frame most likely writes there again.
    int keep = -1;
    for (int i = 0; i < static_cast<int>(runs_.size()); ++i)
        if (runs_[static_cast<std::size_t>(i)].jump) keep = i;
    for (int i = 0; i < static_cast<int>(runs_.size()); ++i) write_run(page, runs_[static_cast<std::size_t>(i)], i == keep);
    for (int r = view.first_row; r < view.first_row + view.rows; ++r) {
        std::memcpy(&shown_[kRowBytes * static_cast<std::size_t>(r)], cell(page, r, 0), kRowBytes);
        row_known_[static_cast<std::size_t>(r)] = true;
    }

    bool visible = cursor.visible && Screen::on_screen(cursor.row, cursor.col) && view.shows(cursor.row);
    if (visible) {
        int wrow = window_row(cursor.row), wcol = view.left + cursor.col;
        if (!(cur_known_ && cur_row_ == wrow && cur_col_ == wcol)) {
            motion(out_, wrow, wcol, cursor.row);
            cur_row_ = wrow, cur_col_ = wcol, cur_known_ = true;
        }
    }
    if (cursor_shown_ != (visible ? 1 : 0)) {
        out_ += visible ? strings_.cnorm : strings_.civis;
        cursor_shown_ = visible ? 1 : 0;
    }
    page_ = nullptr;
    return out_;
}

// Finds the block of rows that moved furthest together between the shown
// rows and the page, and has the terminal move it.
void FrameWriter::scroll_moved_rows(const uint8_t* page) {
    if (strings_.csr.empty() || strings_.ri.empty() || strings_.ind.empty() || strings_.cup.empty()) return;
    const int first = view_.first_row, last = view_.first_row + view_.rows - 1;
    std::array<bool, kRows> changed{};
    int changes = 0;
    for (int r = first; r <= last; ++r) {
        changed[static_cast<std::size_t>(r)] = !row_known_[static_cast<std::size_t>(r)] ||
                                               std::memcmp(&shown_[kRowBytes * static_cast<std::size_t>(r)], cell(page, r, 0), kRowBytes) != 0;
        changes += changed[static_cast<std::size_t>(r)];
    }
    if (changes < 3) return;  // a typed key: no row has moved
    std::array<uint64_t, kRows> wanted{}, had{};
    for (int r = first; r <= last; ++r) {
        wanted[static_cast<std::size_t>(r)] = row_hash(cell(page, r, 0));
        had[static_cast<std::size_t>(r)] = row_hash(&shown_[kRowBytes * static_cast<std::size_t>(r)]);
    }
    auto came_from = [&](int r, int d) {
        int s = r - d;
        return s >= first && s <= last && row_known_[static_cast<std::size_t>(s)] &&
               wanted[static_cast<std::size_t>(r)] == had[static_cast<std::size_t>(s)] &&
               std::memcmp(cell(page, r, 0), &shown_[kRowBytes * static_cast<std::size_t>(s)], kRowBytes) == 0;
    };
    int best_saved = 1, best_d = 0, best_a = 0, best_b = 0;
    for (int d = -(view_.rows - 1); d < view_.rows; ++d) {
        if (d == 0) continue;
        for (int r = first; r <= last;) {
            if (!came_from(r, d)) {
                ++r;
                continue;
            }
            int a = r, saved = 0;
            for (; r <= last && came_from(r, d); ++r) saved += changed[static_cast<std::size_t>(r)];
            if (saved > best_saved) best_saved = saved, best_d = d, best_a = a, best_b = r - 1;
        }
    }
    if (best_d > 0) move_rows(best_a - best_d, best_a, best_b - best_a + 1, best_a - best_d, best_b, page);
    else if (best_d < 0) move_rows(best_a - best_d, best_a, best_b - best_a + 1, best_a, best_b - best_d, page);
}

// Rows from_top … from_top+count-1 are moved to to_top … inside the
// region of page rows region_top … region_bottom; the rows that come in
// are blank.
void FrameWriter::move_rows(int from_top, int to_top, int count, int region_top, int region_bottom, const uint8_t* page) {
    const int by = to_top - from_top;
    const int fresh_top = by > 0 ? region_top : region_bottom + by + 1;
    const int fresh = by > 0 ? by : -by;
    // What comes in is blank in the current background colour where the
    // terminal erases so; colour it as most of the first new row is, so
    // that only what differs from that is written.
    bool filled = palette_ != Palette::Mono && strings_.back_colour_erase && view_.left == 0 && cols_ == kCols;
    uint8_t fill = 0;
    if (filled) {
        std::array<int, 256> count_of{};
        int most = 0;
        for (int c = 0; c < kCols; ++c) {
            uint8_t a = cell(page, fresh_top, c)[1];
            if (++count_of[a] > most) most = count_of[a], fill = a;
        }
        filled = !looks_[fill].reverse;
    }
    set_look(filled ? looks_[fill] : Look{});
    strings_.csr.append(out_, window_row(region_top), window_row(region_bottom));
    strings_.cup.append(out_, window_row(by > 0 ? region_top : region_bottom), 0);
    for (int i = 0; i < fresh; ++i) out_ += by > 0 ? strings_.ri : strings_.ind;
    strings_.csr.append(out_, 0, lines_ - 1);
    cur_known_ = false;

    std::memmove(&shown_[kRowBytes * static_cast<std::size_t>(to_top)], &shown_[kRowBytes * static_cast<std::size_t>(from_top)],
                 kRowBytes * static_cast<std::size_t>(count));
    std::array<bool, kRows> known = row_known_;
    for (int i = 0; i < count; ++i) row_known_[static_cast<std::size_t>(to_top + i)] = known[static_cast<std::size_t>(from_top + i)];
    for (int r = fresh_top; r < fresh_top + fresh; ++r) {
        row_known_[static_cast<std::size_t>(r)] = filled;
        for (int c = 0; c < kCols; ++c) {
            shown_[kRowBytes * static_cast<std::size_t>(r) + 2 * static_cast<std::size_t>(c)] = ' ';
            shown_[kRowBytes * static_cast<std::size_t>(r) + 2 * static_cast<std::size_t>(c) + 1] = fill;
        }
    }
}

// The cells to write, as runs along each row; a run is a jump when the
// cursor is not already at its start when it comes.
void FrameWriter::plan_runs(const uint8_t* page) {
    runs_.clear();
    int at_row = cur_known_ ? cur_row_ : -1, at_col = cur_col_;
    for (int r = view_.first_row; r < view_.first_row + view_.rows; ++r) {
        const uint8_t* want = cell(page, r, 0);
        const uint8_t* have = &shown_[kRowBytes * static_cast<std::size_t>(r)];
        bool known = row_known_[static_cast<std::size_t>(r)];
        if (known && std::memcmp(want, have, kRowBytes) == 0) continue;
        auto same = [&](int c) { return known && want[2 * c] == have[2 * c] && want[2 * c + 1] == have[2 * c + 1]; };
        for (int c = 0; c < kCols;) {
            if (same(c)) {
                ++c;
                continue;
            }
            int e = c;
            while (e < kCols && !same(e)) ++e;
            int wrow = window_row(r), wcol = view_.left + c;
            runs_.push_back(Run{r, c, e, !(at_row == wrow && at_col == wcol)});
            at_row = wrow;
            at_col = view_.left + e;
            if (at_col >= cols_) at_row = -1;
            c = e;
        }
    }
}

void FrameWriter::write_cell(uint8_t ch, uint8_t attr, int wrow, int wcol) {
    // Writing the window's last cell would scroll a terminal that wraps at
    // once: that one cell is left as it is.
    bool last_cell = wrow == lines_ - 1 && wcol == cols_ - 1;
    if (last_cell && strings_.auto_margins && !strings_.wrap_glitch) {
        cur_known_ = false;
        return;
    }
    set_look(looks_[attr]);
    out_ += glyphs_[hidden_[attr] ? ' ' : ch];
    cur_col_ = wcol + 1;
    // In the last column the cursor waits to wrap: where it is then
    // differs between terminals.
    if (cur_col_ >= cols_) cur_known_ = false;
}

void FrameWriter::write_run(const uint8_t* page, const Run& run, bool keep_saved_here) {
    const int wrow = window_row(run.row);
    const int left = view_.left;
    const uint8_t* first = cell(page, run.row, run.col);
    move_to(wrow, left + run.col, run.row, looks_[first[1]]);
    set_look(looks_[first[1]]);
    if (keep_saved_here && strings_.saves_attributes &&
        !(saved_.valid && saved_.row == wrow && saved_.col == left + run.col && saved_.look == look_)) {
        out_ += strings_.sc;
        saved_ = Saved{wrow, left + run.col, look_, true};
    }
    for (int c = run.col; c < run.end;) {
        const uint8_t* at = cell(page, run.row, c);
        uint8_t attr = at[1];
        const Look& look = looks_[attr];
        bool blank = at[0] == ' ' || hidden_[attr];
        // Blanks are erased where the erase leaves them in their colours.
        if (blank && !strings_.ech.empty() && !look.reverse && (strings_.back_colour_erase || look.is_default())) {
            int e = c;
            while (e < run.end && cell(page, run.row, e)[1] == attr && (cell(page, run.row, e)[0] == ' ' || hidden_[attr])) ++e;
            int n = e - c;
            bool to_run_end = e == run.end;
            if ((to_run_end && n >= 5) || n >= 12) {
                if (!(cur_known_ && cur_row_ == wrow && cur_col_ == left + c)) move_to(wrow, left + c, run.row, look);
                set_look(look);
                strings_.ech.append(out_, n);
                c = e;
                if (!to_run_end) {
                    std::string step;
                    along_row(step, wrow, left + c - n, left + c, -1, nullptr);
                    out_ += step;
                    cur_col_ = left + c;
                }
                continue;
            }
        }
        if (!(cur_known_ && cur_row_ == wrow && cur_col_ == left + c)) move_to(wrow, left + c, run.row, look);
        write_cell(at[0], attr, wrow, left + c);
        ++c;
    }
}

// Steps along one row: a cursor step, a carriage return, or the shown
// cells between written again where they are in the current colours.
void FrameWriter::along_row(std::string& out, int wrow, int from, int to, int page_row, const Look* in_force) const {
    if (to == from) return;
    std::string best;
    bool have = false;
    if (to > from) {
        int n = to - from;
        if (n == 1 && !strings_.cuf1.empty()) keep_shorter(best, have, strings_.cuf1);
        if (!strings_.cuf.empty()) keep_shorter(best, have, strings_.cuf(n));
        if (page_row >= 0 && page_ && n <= 4 && in_force) {
            // What the page has there is what those cells are to show,
            // whatever this frame has written so far.
            std::string again;
            bool can = true;
            for (int c = from - view_.left; c < to - view_.left && can; ++c) {
                can = c >= 0 && c < kCols;
                if (!can) break;
                const uint8_t* at = cell(page_, page_row, c);
                can = looks_[at[1]] == *in_force && glyphs_[at[0]].size() == 1 && !hidden_[at[1]];
                if (can) again += glyphs_[at[0]];
            }
            if (can) keep_shorter(best, have, again);
        }
    } else {
        int n = from - to;
        if (to == 0 && !strings_.cr.empty()) keep_shorter(best, have, strings_.cr);
        if (n == 1 && !strings_.cub1.empty()) keep_shorter(best, have, strings_.cub1);
        if (!strings_.cub.empty()) keep_shorter(best, have, strings_.cub(n));
    }
    if (!strings_.hpa.empty()) keep_shorter(best, have, strings_.hpa(to));
    if (have) out += best;
    else strings_.cup.append(out, wrow, to);
}

void FrameWriter::motion(std::string& out, int wrow, int wcol, int page_row) const {
    std::string best = strings_.cup(wrow, wcol);
    if (cur_known_) {
        std::string way;
        if (cur_row_ == wrow) {
            along_row(way, wrow, cur_col_, wcol, page_row, look_known_ ? &look_ : nullptr);
            if (way.size() < best.size()) best = way;
        } else if (wcol == cur_col_) {
            if (wrow == cur_row_ + 1 && !strings_.cud1.empty()) way = strings_.cud1;
            else if (wrow == cur_row_ - 1 && !strings_.cuu1.empty()) way = strings_.cuu1;
            else if (!strings_.vpa.empty()) way = strings_.vpa(wrow);
            if (!way.empty() && way.size() < best.size()) best = way;
        }
    }
    out += best;
}

// Places the cursor for a cell in `need`: by the usual ways, or by the
// saved cursor when that, with the colours it brings back, costs less.
void FrameWriter::move_to(int wrow, int wcol, int page_row, const Look& need) {
    std::string way;
    motion(way, wrow, wcol, page_row);
    if (strings_.saves_attributes && saved_.valid && saved_.row == wrow) {
        std::string by_saved = strings_.rc;
        along_row(by_saved, wrow, saved_.col, wcol, page_row, &saved_.look);
        if (by_saved.size() + changes_.cost(saved_.look, true, need) < way.size() + changes_.cost(look_, look_known_, need)) {
            out_ += by_saved;
            look_ = saved_.look;
            look_known_ = true;
            cur_row_ = wrow, cur_col_ = wcol, cur_known_ = true;
            return;
        }
    }
    out_ += way;
    cur_row_ = wrow, cur_col_ = wcol, cur_known_ = true;
}

}  // namespace vk
