/*
 * Turns a byte stream into a grid of cells that a test can read back. feed() splits the stream
 * into escape sequences, control characters and UTF-8 characters and hands them to csi(), sgr(),
 * print() and the line movers, which share the cursor, the current attributes and the scrolling
 * region. An unfinished CSI sequence or character waits in pending_ for the next feed. Rows and
 * columns count from 0 here but from 1 in the sequences.
 */
#include "runtime/terminal_model.h"

#include <algorithm>
#include <cstdlib>

namespace vk::test {

namespace {

// An empty field stays -1, so that param() can tell it from a written 0: "5;;7" gives 5, -1, 7,
// and no text at all gives a single -1.
std::vector<int> numbers(std::string_view params) {
    std::vector<int> out(1, -1);
    for (char c : params) {
        if (c == ';') out.push_back(-1);
        else if (c >= '0' && c <= '9') out.back() = (out.back() < 0 ? 0 : out.back() * 10) + (c - '0');
    }
    return out;
}

int param(const std::vector<int>& p, std::size_t k, int otherwise) {
    return k < p.size() && p[k] >= 0 ? p[k] : otherwise;
}

}  // namespace

TerminalModel::TerminalModel(int lines, int cols)
    : lines_(lines), cols_(cols), cells_(static_cast<std::size_t>(lines * cols)), bottom_(lines - 1) {}

// Only the background carries over; an erase after SGR 1;44 leaves blanks on colour 4 that are not
// bold.
ModelCell TerminalModel::blank() const {
    ModelCell c;
    c.bg = attrs_.bg;  // back-colour erase
    return c;
}

// Columns are clamped, so a caller may pass an end past the edge. The row is not, and must lie on
// the screen.
void TerminalModel::erase(int row, int from, int to) {
    for (int c = std::max(0, from); c < std::min(cols_, to); ++c) cells_[static_cast<std::size_t>(row * cols_ + c)] = blank();
}

// Rows outside top..bottom stay as they are. The copying starts at the end the lines move towards,
// so that a row is read before it is overwritten: one step up in rows 4-19 copies 5 to 4, then 6
// to 5, and at last blanks 19.
void TerminalModel::scroll(int top, int bottom, int by) {
    for (; by > 0; --by) {
        for (int r = top; r < bottom; ++r)
            std::copy_n(&cells_[static_cast<std::size_t>((r + 1) * cols_)], cols_, &cells_[static_cast<std::size_t>(r * cols_)]);
        erase(bottom, 0, cols_);
    }
    for (; by < 0; ++by) {
        for (int r = bottom; r > top; --r)
            std::copy_n(&cells_[static_cast<std::size_t>((r - 1) * cols_)], cols_, &cells_[static_cast<std::size_t>(r * cols_)]);
        erase(top, 0, cols_);
    }
}

// The region scrolls only when the cursor is exactly on its bottom row; below the region the
// cursor just moves down and stops at the last line. The column is kept.
void TerminalModel::line_feed() {
    wrap_pending_ = false;
    if (row_ == bottom_) scroll(top_, bottom_, 1);
    else if (row_ < lines_ - 1) ++row_;
}

void TerminalModel::reverse_index() {
    wrap_pending_ = false;
    if (row_ == top_) scroll(top_, bottom_, -1);
    else if (row_ > 0) --row_;
}

void TerminalModel::print(const std::string& glyph) {
    // A character in the last column leaves the cursor on it, and the line breaks only when
    // another one follows. Without this delay, filling the bottom right cell would already scroll
    // the screen.
    if (wrap_pending_) {
        col_ = 0;
        line_feed();
    }
    ModelCell& c = cells_[static_cast<std::size_t>(row_ * cols_ + col_)];
    c.glyph = glyph;
    c.fg = attrs_.fg, c.bg = attrs_.bg;
    c.bold = attrs_.bold, c.blink = attrs_.blink, c.reverse = attrs_.reverse;
    if (col_ == cols_ - 1) wrap_pending_ = true;
    else ++col_;
}

void TerminalModel::sgr(std::string_view params) {
    std::vector<int> p = numbers(params);
    for (std::size_t i = 0; i < p.size(); ++i) {
        // An empty parameter counts as 0, so a bare CSI m resets the attributes.
        int n = p[i] < 0 ? 0 : p[i];
        if (n == 0) attrs_ = Attrs{};
        else if (n == 1) attrs_.bold = true;
        else if (n == 5) attrs_.blink = true;
        else if (n == 7) attrs_.reverse = true;
        else if (n == 22) attrs_.bold = false;
        else if (n == 25) attrs_.blink = false;
        else if (n == 27) attrs_.reverse = false;
        else if (n >= 30 && n <= 37) attrs_.fg = n - 30;
        else if (n >= 90 && n <= 97) attrs_.fg = n - 90 + 8;
        else if (n >= 40 && n <= 47) attrs_.bg = n - 40;
        else if (n >= 100 && n <= 107) attrs_.bg = n - 100 + 8;
        else if (n == 39) attrs_.fg = -1;
        else if (n == 49) attrs_.bg = -1;
        else if ((n == 38 || n == 48) && param(p, i + 1, 0) == 5) {
            (n == 38 ? attrs_.fg : attrs_.bg) = param(p, i + 2, 0);
            // 38;5;196 is three numbers: two are skipped here and the third by the loop. Otherwise
            // the 5 would be read again as blink.
            i += 2;
        } else {
            unknown_.push_back("SGR " + std::to_string(n));
        }
    }
}

void TerminalModel::csi(std::string_view params, char final, bool private_mode) {
    std::vector<int> p = numbers(params);
    // Leaving the alternate screen (1049 with 'l') is accepted without effect, so the last cells
    // can still be read afterwards.
    if (private_mode) {
        int mode = param(p, 0, 0);
        if (mode == 25) cursor_visible_ = final == 'h';
        else if (mode == 1049 && final == 'h') {
            // The alternate screen comes up blank.
            attrs_ = Attrs{};
            // The attributes are reset before this, because erase() fills with the current
            // background.
            for (int r = 0; r < lines_; ++r) erase(r, 0, cols_);
        } else if (mode != 12 && mode != 1049 && mode != 2004) {
            unknown_.push_back("CSI ?" + std::string(params) + final);
        }
        return;
    }
    int n = param(p, 0, 1);
    switch (final) {
        case 'H': case 'f':
            // "12;40H" goes to row 11, column 39; without parameters the cursor goes home, and
            // positions off the screen stop at its edge.
            row_ = std::clamp(param(p, 0, 1) - 1, 0, lines_ - 1);
            col_ = std::clamp(param(p, 1, 1) - 1, 0, cols_ - 1);
            break;
        case 'A': row_ = std::max(row_ - n, 0); break;
        case 'B': row_ = std::min(row_ + n, lines_ - 1); break;
        case 'C': col_ = std::min(col_ + n, cols_ - 1); break;
        case 'D': col_ = std::max(col_ - n, 0); break;
        case 'G': col_ = std::clamp(n - 1, 0, cols_ - 1); break;
        case 'd': row_ = std::clamp(n - 1, 0, lines_ - 1); break;
        case 'X': erase(row_, col_, col_ + n); break;
        case 'K': erase(row_, col_, cols_); break;
        case 'J':
            // n does not serve here, as its default is 1: a J without a parameter means 0, from
            // the cursor to the end of the screen.
            if (param(p, 0, 0) == 0) {
                erase(row_, col_, cols_);
                for (int r = row_ + 1; r < lines_; ++r) erase(r, 0, cols_);
            } else if (param(p, 0, 0) == 2) {
                for (int r = 0; r < lines_; ++r) erase(r, 0, cols_);
            } else {
                unknown_.push_back("CSI " + std::string(params) + "J");
            }
            break;
        case 'r':
            // "5;20r" makes rows 4-19 the region, and no parameters make it the whole screen
            // again. Either way the cursor goes home.
            top_ = param(p, 0, 1) - 1;
            bottom_ = param(p, 1, lines_) - 1;
            row_ = col_ = 0;
            break;
        case 'm': sgr(params); break;
        case 't': break;  // window title stack
        case 'h': case 'l':
            if (param(p, 0, 0) != 34) unknown_.push_back("CSI " + std::string(params) + final);  // 34: cursor shape
            break;
        default: unknown_.push_back("CSI " + std::string(params) + final); return;
    }
    wrap_pending_ = false;
}

void TerminalModel::feed(std::string_view bytes) {
    std::string in = pending_ + std::string(bytes);
    pending_.clear();
    for (std::size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == 0x1B) {
            if (i + 1 >= in.size()) {
                pending_ = in.substr(i);
                return;
            }
            char kind = in[i + 1];
            if (kind == '[') {
                std::size_t e = i + 2;
                while (e < in.size() && !(in[e] >= 0x40 && in[e] <= 0x7E)) ++e;
                // No final byte yet: the piece is kept from its ESC on and parsed anew once the
                // next feed has added to it.
                if (e >= in.size()) {
                    pending_ = in.substr(i);
                    return;
                }
                std::string_view params(in.data() + i + 2, e - i - 2);
                bool private_mode = !params.empty() && params[0] == '?';
                csi(private_mode ? params.substr(1) : params, in[e], private_mode);
                i = e + 1;
                continue;
            }
            if (kind == '(') {
                i += 3;
                continue;
            }
            if (kind == '7') saved_ = Saved{row_, col_, attrs_};
            else if (kind == '8') row_ = saved_.row, col_ = saved_.col, attrs_ = saved_.attrs, wrap_pending_ = false;
            else if (kind == 'M') reverse_index();
            else unknown_.push_back(std::string("ESC ") + kind);
            i += 2;
            continue;
        }
        if (c == '\r') col_ = 0, wrap_pending_ = false;
        else if (c == '\n') line_feed();
        else if (c == '\b') col_ = std::max(col_ - 1, 0), wrap_pending_ = false;
        else if (c == '\a' || c == 0x0F || c == 0x0E) {
        } else if (c < 0x20) {
            unknown_.push_back("control " + std::to_string(c));
        } else {
            // The lead byte gives the length: 0xE2, which begins "┌", means three bytes that fill
            // one cell.
            std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (i + len > in.size()) {
                pending_ = in.substr(i);
                return;
            }
            print(in.substr(i, len));
            i += len;
            continue;
        }
        ++i;
    }
}

}  // namespace vk::test
