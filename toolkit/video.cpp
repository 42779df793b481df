/*
 * Draws boxes, shadows and saved images into the run time's one screen buffer, with the Args
 * overloads unpacking calls made by name. Filling and framing share the same clipped cell walk,
 * and BXX and XBXX share the frame and shadow drawing. The two animations, XBXX and IMBOX, first
 * build their complete list of steps, add up its pauses so that Pacer can fit the whole into its
 * budget, and only then play the list against the screen.
 */
#include "toolkit/video.h"

#include <algorithm>

#include "core/runtime.h"
#include "toolkit/frames.h"
#include "toolkit/pause.h"

namespace vk {

namespace {

// Pause units: one growth step of a message box waits 10 units, one cell of
// its wipe 20 or 10; these make each take about 50 ms.
constexpr double kGrowthUnit = 0.0025;
constexpr double kWipeUnit = 0.000025;

uint8_t low_byte(int n) { return static_cast<uint8_t>(n & 0xFF); }

// Visits the cells of a rectangle that lie on the screen, row by row.
template <typename Fn>
void for_each_cell(int top, int left, int bottom, int right, Fn fn) {
    // Clipping comes before the loops, so callers may pass rectangles that reach past the screen;
    // one wholly outside it visits no cell.
    Rect rc = clip_to_screen(top, left, bottom, right);
    for (int r = rc.top; r <= rc.bottom; ++r)
        for (int c = rc.left; c <= rc.right; ++c) fn(r, c);
}

// Frame position 1 to 9; an eight-character frame fills with code 0.
uint8_t frame_at(std::string_view frame, int pos) {
    // Positions run clockwise from the top left corner, 1 to 8, with 9 the inside. A frame too
    // short for an edge position shows a blank there.
    if (static_cast<std::size_t>(pos) <= frame.size()) return static_cast<uint8_t>(frame[pos - 1]);
    return pos == 9 ? 0 : ' ';
}

std::string_view frame_or_default(std::string_view frame) { return frame.empty() ? kDefaultBoxFrame : frame; }

// A negative attribute selects 7; others lose everything above 8 bits, so 263 also becomes 7.
uint8_t shadow_attr_of(int shadow_attr) { return shadow_attr < 0 ? 7 : low_byte(shadow_attr); }

// Writes the eight frame positions in their fixed order; later writes win,
// which decides what one-row and one-column boxes show.
template <typename Put>
void draw_frame(int top, int left, int bottom, int right, Put put) {
    // In a one-row box the bottom writes land on the top ones, so it shows positions 7, 6 and 5.
    // In a one-column box the right side wins over the left: 3 at the top, 4 between, 5 at the
    // bottom.
    put(top, left, 1);
    if (right - left >= 2) for_each_cell(top, left + 1, top, right - 1, [&](int r, int c) { put(r, c, 2); });
    put(top, right, 3);
    put(bottom, left, 7);
    if (right - left >= 2) for_each_cell(bottom, left + 1, bottom, right - 1, [&](int r, int c) { put(r, c, 6); });
    put(bottom, right, 5);
    if (bottom - top >= 2)
        for_each_cell(top + 1, left, bottom - 1, left, [&](int r, int) {
            put(r, left, 8);
            put(r, right, 4);
        });
}

}  // namespace

int video_mode() { return rt().is_color() ? 3 : 7; }

Screen& video_buffer() {
    // Mode 7 has its page at B000h and every other mode at B800h; here both
    // are the run time's one display buffer.
    (void)video_mode();
    return rt().screen();
}

void fill_rect(int top, int left, int bottom, int right, uint8_t attr, uint8_t ch) {
    Screen& s = video_buffer();
    for_each_cell(top, left, bottom, right, [&](int r, int c) {
        // Code 0 means "keep the character", so this function cannot write a code 0 itself;
        // callers that need one use Screen::put directly.
        if (ch != 0)
            s.put(r, c, ch, attr);
        else
            s.put_attr(r, c, attr);
    });
}

void ATT(int top, int left, int bottom, int right, int attr) {
    fill_rect(top, left, bottom, right, low_byte(attr), 0);
}

void ATT(int top, int left, int bottom, int right, int attr, std::string_view ch) {
    Screen& s = video_buffer();
    uint8_t code = ch.empty() ? 0 : static_cast<uint8_t>(ch[0]);
    // Writes through put rather than fill_rect, so an empty text really stores code 0 instead of
    // leaving the old characters.
    for_each_cell(top, left, bottom, right, [&](int r, int c) { s.put(r, c, code, low_byte(attr)); });
}

Value ATT(const Args& a) {
    if (a.size() == 6)
        ATT(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_int(a, 3), arg_int(a, 4), arg(a, 5).text());
    else
        ATT(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_int(a, 3), arg_int(a, 4));
    return Value("");
}

void draw_shadow(int top, int left, int bottom, int right, int shadow, uint8_t shadow_attr) {
    auto strip = [&](int t, int l, int b, int r) { fill_rect(t, l, b, r, shadow_attr, 0); };
    switch (shadow) {
        // The strips start one cell in from the box's corner and meet without overlapping. For a
        // box from 5,10 to 10,30, code 1 colours column 9 on rows 6 to 11, then row 11 on columns
        // 10 to 29. Only attributes change, so the text beneath stays readable.
        case 1:
            strip(top + 1, left - 1, bottom + 1, left - 1);
            strip(bottom + 1, left, bottom + 1, right - 1);
            break;
        case 3:
            strip(top + 1, right + 1, bottom + 1, right + 1);
            strip(bottom + 1, left + 1, bottom + 1, right + 1);
            break;
        case 9:
            strip(top - 1, left + 1, top - 1, right + 1);
            strip(top, right + 1, bottom - 1, right + 1);
            break;
        case 7:
            strip(top - 1, left - 1, top - 1, right - 1);
            strip(top, left - 1, bottom - 1, left - 1);
            break;
        default: break;
    }
}

void BXX(int top, int left, int bottom, int right, int attr, int shadow, int shadow_attr, std::string_view frame) {
    Screen& s = video_buffer();
    std::string_view f = frame_or_default(frame);
    uint8_t a = low_byte(attr);
    draw_frame(top, left, bottom, right, [&](int r, int c, int pos) { s.put(r, c, frame_at(f, pos), a); });
    // The inside exists only from three rows up. It is written with put, so an eight-character
    // frame clears it to code 0.
    if (bottom - top >= 2)
        for_each_cell(top + 1, left + 1, bottom - 1, right - 1, [&](int r, int c) { s.put(r, c, frame_at(f, 9), a); });
    draw_shadow(top, left, bottom, right, shadow, shadow_attr_of(shadow_attr));
}

Value BXX(const Args& a) {
    BXX(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_int(a, 3), arg_int(a, 4), arg_int(a, 5), arg_int(a, 6),
        arg(a, 7).text());
    return Value("");
}

std::vector<GrowthStep> xbxx_growth(int top, int left, int bottom, int right, int speed) {
    std::vector<GrowthStep> steps;
    auto paint = [&](int t, int l, int b, int r) { steps.push_back({Rect{t, l, b, r}, 0}); };
    // Needs top <= bottom and left <= right, since the ring loop ends only when all four sides
    // have reached their targets. With an even number of rows or columns the centre is cut towards
    // the top or left, and the far side takes one step more.
    int r0 = top + (bottom - top) / 2, r1 = r0;
    int c0 = left + (right - left) / 2, c1 = c0;
    // The centre line appears at once: first out to equal gaps on the
    // longer side.
    while (c0 - left > r0 - top) {
        // For rows 0 to 4 and columns 0 to 10 the centre is 2,5. Columns 4, 3 and 2 and their
        // mirror images 6, 7 and 8 are painted, until two columns and two rows remain on the near
        // sides; the centre cell itself comes with the first ring.
        c0 = std::max(left, c0 - 1);
        c1 = std::min(right, c1 + 1);
        paint(r0, c0, r1, c0);
        paint(r0, c1, r1, c1);
    }
    while (r0 - top > c0 - left) {
        r0 = std::max(top, r0 - 1);
        r1 = std::min(bottom, r1 + 1);
        paint(r0, c0, r0, c1);
        paint(r1, c0, r1, c1);
    }
    // Then ring after ring, one row and one column further out each time.
    int pause = speed > 0 ? (speed + 4) / 5 : 0;
    for (;;) {
        bool whole = r0 == top && c0 == left && r1 == bottom && c1 == right;
        paint(r0, c0, r0, c1);
        paint(r0, c0, r1, c0);
        paint(r1, c0, r1, c1);
        paint(r0, c1, r1, c1);
        // Leaving before the pause is added keeps pauses strictly between rings, with none after
        // the last.
        if (whole) break;
        if (r0 > top) --r0;
        if (c0 > left) --c0;
        if (r1 < bottom) ++r1;
        if (c1 < right) ++c1;
        if (pause > 0) steps.push_back({Rect{}, pause});
    }
    return steps;
}

Rect xbxx_corners(int top, int left, int bottom, int right) {
    if (top < 0 || top >= kRows) top = 0;
    if (left < 0 || left >= kCols) left = 0;
    // Top and left are corrected first because bottom and right are compared with the corrected
    // values.
    if (bottom < 0 || bottom >= kRows || bottom < top) bottom = kRows - 1;
    if (right < 0 || right >= kCols || right < left) right = kCols - 1;
    return Rect{top, left, bottom, right};
}

void XBXX(int top, int left, int bottom, int right, int attr, int shadow, int shadow_attr, std::string_view frame,
          int speed) {
    Screen& s = video_buffer();
    const Rect box = xbxx_corners(top, left, bottom, right);
    top = box.top, left = box.left, bottom = box.bottom, right = box.right;
    std::string_view f = frame_or_default(frame);
    uint8_t a = low_byte(attr);

    std::vector<GrowthStep> steps = xbxx_growth(top, left, bottom, right, std::max(speed, 0));
    long units = 0;
    for (const GrowthStep& g : steps) units += g.pause;
    Pacer pacer(kGrowthUnit, units);
    for (const GrowthStep& g : steps) {
        // A pause step carries an empty rectangle and must not be painted. When the frame has no
        // ninth character the fill code is 0, so growth recolours the cells and leaves their old
        // text inside the box, unlike BXX.
        if (g.pause > 0)
            pacer.pause(g.pause);
        else
            fill_rect(g.paint.top, g.paint.left, g.paint.bottom, g.paint.right, a, frame_at(f, 9));
    }
    // Only characters are written here, as the rings have already given every cell of the box its
    // attribute.
    draw_frame(top, left, bottom, right, [&](int r, int c, int pos) { s.put_char(r, c, frame_at(f, pos)); });
    // The shadow is drawn before finish so that it belongs to the last picture still waiting to be
    // shown.
    draw_shadow(top, left, bottom, right, shadow, shadow_attr_of(shadow_attr));
    pacer.finish();
}

Value XBXX(const Args& a) {
    XBXX(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_int(a, 3), arg_int(a, 4), arg_int(a, 5), arg_int(a, 6),
         arg(a, 7).text(), arg_int(a, 8));
    return Value("");
}

std::vector<WipeStep> imbox_order(int top, int left, int bottom, int right, int speed) {
    std::vector<WipeStep> order;
    auto row = [&](int r) {
        for (int c = left; c <= right; ++c) order.push_back({r, c, speed});
    };
    auto column = [&](int c) {
        // A box with many rows and few columns runs out of columns first; later rounds then add
        // rows only.
        if (c < left || c > right) return;
        for (int r = top; r <= bottom; ++r) order.push_back({r, c, speed / 2});
    };
    int rows_left = bottom - top + 1;
    int t = top, b = bottom, lc = left, rc = right;
    while (rows_left > 0) {
        // Rows 0 to 3 come as 0, 3, the outer columns, 1, 2, then the next columns in. The rows
        // alone cover the whole rectangle, so cells the columns name are listed again, which
        // repeats the write and adds a pause of half the speed.
        row(t++);
        if (--rows_left == 0) break;
        row(b--);
        --rows_left;
        column(lc++);
        column(rc--);
    }
    return order;
}

void IMBOX(int top, int left, int bottom, int right, std::string_view image, int speed) {
    Screen& s = video_buffer();
    if (top < 0 || left < 0 || bottom >= kRows || right >= kCols || bottom < top || right < left) {
        // Not a rectangle of the screen: what of it lies on the screen comes
        // back at once, as RESTSCREEN would put it.
        s.restore(top, left, bottom, right, image);
        return;
    }
    std::vector<WipeStep> order = imbox_order(top, left, bottom, right, speed);
    long units = 0;
    // Negative pauses count as nothing, matching Pacer::pause, which ignores them.
    for (const WipeStep& w : order) units += std::max(w.pause, 0);
    Pacer pacer(kWipeUnit, units);
    const int width = right - left + 1;
    for (const WipeStep& w : order) {
        // The image holds two bytes a cell, character then attribute, row by row. In a box 10
        // wide, the cell one row down and three columns in starts at 2 * (1 * 10 + 3) = 26.
        std::size_t at = 2 * static_cast<std::size_t>((w.row - top) * width + (w.col - left));
        // An image shorter than the box leaves the cells it does not reach as they are, though
        // their pauses still run.
        if (at + 1 < image.size())
            s.put(w.row, w.col, static_cast<uint8_t>(image[at]), static_cast<uint8_t>(image[at + 1]));
        pacer.pause(w.pause);
    }
    pacer.finish();
}

Value IMBOX(const Args& a) {
    IMBOX(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_int(a, 3), arg(a, 4).text(), arg_int(a, 5));
    return Value("");
}

}  // namespace vk
