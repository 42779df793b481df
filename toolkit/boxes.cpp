#include "toolkit/boxes.h"

#include <algorithm>
#include <cstdio>

#include "core/errors.h"
#include "core/runtime.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "toolkit/colours.h"
#include "toolkit/utils.h"
#include "toolkit/vars.h"
#include "toolkit/video.h"

namespace vk {

namespace {

constexpr int kWipeSpeed = 20;
constexpr int kGrowthSpeed = 50;
constexpr std::size_t kColourWidth = 30;
constexpr std::size_t kImageStart = kColourWidth + 8;

// The box with the cells its shadow covers, cut to the screen. A position
// code without a shadow saves the box alone.
Rect saved_area(int top, int left, int bottom, int right, int shadow) {
    switch (shadow) {
        case 1: return clip_to_screen(top, left - 1, bottom + 1, right);
        case 3: return clip_to_screen(top, left, bottom + 1, right + 1);
        case 9: return clip_to_screen(top - 1, left, bottom, right + 1);
        case 7: return clip_to_screen(top - 1, left - 1, bottom, right);
        default: return clip_to_screen(top, left, bottom, right);
    }
}

// What MAKEBOX's drawing covers: the exploding one moves corners off the
// screen or the wrong way round to the screen's edges; the plain one draws
// between its corners whichever way round they were given.
Rect drawn_box(int top, int left, int bottom, int right, bool exploding) {
    if (exploding) return xbxx_corners(top, left, bottom, right);
    return Rect{std::min(top, bottom), std::min(left, right), std::max(top, bottom), std::max(left, right)};
}

std::string two_digits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

struct Handle {
    std::string colour;
    Rect area;
    std::string_view image;
};

bool all_digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads a handle; false when the text is not one MAKEBOX could have made.
bool parse_handle(std::string_view text, Handle& h) {
    if (text.size() < kImageStart || !all_digits(text.substr(kColourWidth, 8))) return false;
    auto coord = [&](int i) { return std::stoi(std::string(text.substr(kColourWidth + 2 * i, 2))); };
    h.area = Rect{coord(0), coord(1), coord(2), coord(3)};
    // An empty area is a box drawn wholly off the screen: nothing to put back.
    if (!h.area.empty() && (h.area.bottom >= kRows || h.area.right >= kCols)) return false;
    h.image = text.substr(kImageStart);
    if (h.image.size() != static_cast<std::size_t>(2 * h.area.rows() * h.area.cols())) return false;
    h.colour = trim(text.substr(0, kColourWidth));
    return true;
}

}  // namespace

Value MAKEBOX(const Args& a) {
    INITCOL();
    int top = arg_int(a, 0), left = arg_int(a, 1), bottom = arg_int(a, 2), right = arg_int(a, 3);
    int shadow = a.size() == 6 ? arg_int(a, 5) : var_int("C_SHADPOS");
    const bool exploding = var_true("C_XPLODE");
    // The handle keeps what the drawing covers, so UNBOX puts back all of it.
    const Rect box = drawn_box(top, left, bottom, right, exploding);
    Rect area = saved_area(box.top, box.left, box.bottom, box.right, shadow);
    if (area.empty()) area = Rect{1, 1, 0, 0};
    std::string saved = two_digits(area.top) + two_digits(area.left) + two_digits(area.bottom) +
                        two_digits(area.right) + SAVESCREEN(area.top, area.left, area.bottom, area.right);
    std::string colour = a.size() < 5 ? SETCOLOR() : arg(a, 4).text();
    std::string handle = ADDSPACE(SETCOLOR(colour), static_cast<int>(kColourWidth)) + saved;
    int shadow_attr = var_int("C_SHADATT");
    std::string frame = var_text("C_FRAME");
    if (exploding)
        XBXX(top, left, bottom, right, STANDARD(), shadow, shadow_attr, frame, kGrowthSpeed);
    else
        BXX(top, left, bottom, right, STANDARD(), shadow, shadow_attr, frame);
    return Value(std::move(handle));
}

std::string MAKEBOX(int top, int left, int bottom, int right) {
    return MAKEBOX(Args{top, left, bottom, right}).text();
}

std::string MAKEBOX(int top, int left, int bottom, int right, std::string_view colour) {
    return MAKEBOX(Args{top, left, bottom, right, Value(colour)}).text();
}

std::string MAKEBOX(int top, int left, int bottom, int right, std::string_view colour, int shadow) {
    return MAKEBOX(Args{top, left, bottom, right, Value(colour), shadow}).text();
}

Value UNBOX(const Args& a) {
    INITCOL();
    const std::string& box = arg(a, 0).text();
    if (a.size() == 5) {
        IMBOX(arg_int(a, 1), arg_int(a, 2), arg_int(a, 3), arg_int(a, 4), box, kWipeSpeed);
    } else if (a.size() == 2) {
        IMBOX(0, 0, kRows - 1, kCols - 1, box, kWipeSpeed);
    } else {
        Handle h;
        if (!parse_handle(box, h)) {
            // Nothing is written: a text of unknown shape could reach past the screen.
            raise_error(rt(), RunError{kMiscError, "not a box handle", "UNBOX", {arg(a, 0)}});
            return Value("");
        }
        if (!h.area.empty()) IMBOX(h.area.top, h.area.left, h.area.bottom, h.area.right, h.image, kWipeSpeed);
        SETCOLOR(h.colour);
    }
    return Value("");
}

void UNBOX(std::string_view handle) { UNBOX(Args{Value(handle)}); }

}  // namespace vk
