/*
 * Animates a box opening and closing by redrawing it at each rectangle the zoom helpers supply,
 * with one pacer pause per rectangle. Nothing is kept here between the two calls: the caller holds
 * the image from opening and passes it back with the same corners for closing. Both directions set
 * colours through COLOR, which also overwrites COLOR_SAVE, and neither restores the earlier
 * colour.
 */
#include "toolkit/explode.h"

#include <vector>

#include "core/runtime.h"
#include "core/xbase.h"
#include "toolkit/colours.h"
#include "toolkit/pause.h"
#include "toolkit/zoom.h"

namespace vk {

namespace {

// The box command draws nothing on a reversed rectangle.
void single_frame(int top, int left, int bottom, int right) {
    if (bottom >= top && right >= left) FRAME(top, left, bottom, right, false);
}

void blank_inside(int top, int left, int bottom, int right) {
    // Needs at least three rows and three columns: top 5 and bottom 7 clear row 6, while top 5 and
    // bottom 6 leave nothing inside.
    if (bottom - 1 >= top + 1 && right - 1 >= left + 1) CLEAR_TO(top + 1, left + 1, bottom - 1, right - 1);
}

}  // namespace

std::string EXPLODE(int top, int left, int bottom, int right, std::string_view frame_colour,
                    std::string_view inside_colour, bool tones) {
    std::string image = SAVESCREEN(top, left, bottom, right);
    if (tones) TONE(1000, 1);
    std::vector<ZoomFrame> frames = zoom_out_frames(top, left, bottom, right, 4);
    Pacer pacer(kZoomStepSeconds, static_cast<long>(frames.size()));
    for (const ZoomFrame& f : frames) {
        int t = f.cut_top(), l = f.cut_left(), b = f.cut_bottom(), r = f.cut_right();
        COLOR(frame_colour);
        single_frame(t, l, b, r);
        COLOR(inside_colour);
        blank_inside(t, l, b, r);
        pacer.pause(1);
    }
    pacer.finish();
    if (tones) TONE(4000, 1);
    // On a monochrome display COLOR ignores the colour it is given, so the finished frame differs
    // by FRAME's last flag instead.
    if (ISCOLOR()) {
        COLOR(frame_colour);
        single_frame(top, left, bottom, right);
    } else {
        FRAME(top, left, bottom, right, true);
    }
    COLOR(inside_colour);
    blank_inside(top, left, bottom, right);
    return image;
}

Value EXPLODE(const Args& a) {
    return Value(EXPLODE(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_int(a, 3), arg(a, 4).text(),
                         arg(a, 5).text(), a.size() >= 7 && arg(a, 6).logical()));
}

bool IMPLODE(int top, int left, int bottom, int right, std::string_view frame_colour,
             std::string_view /*inside_colour*/, bool tones, std::string_view image) {
    if (tones) TONE(4000, 1);
    std::vector<Rect> frames = zoom_in_frames(top, left, bottom, right);
    Pacer pacer(kZoomStepSeconds, static_cast<long>(frames.size()));
    for (const Rect& f : frames) {
        // Crossed sides are taken one column wide at the left one.
        int saved_right = f.right < f.left ? f.left : f.right;
        // The part still showing is saved before the image covers the whole box, then laid back on
        // top; in the other order the shrinking interior would be lost.
        std::string inner = SAVESCREEN(f.top, f.left, f.bottom, saved_right);
        RESTSCREEN(top, left, bottom, right, image);
        RESTSCREEN(f.top, f.left, f.bottom, saved_right, inner);
        COLOR(frame_colour);
        single_frame(f.top, f.left, f.bottom, f.right);
        pacer.pause(1);
    }
    pacer.finish();
    RESTSCREEN(top, left, bottom, right, image);
    if (tones) TONE(1000, 1);
    return true;
}

Value IMPLODE(const Args& a) {
    return Value(IMPLODE(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_int(a, 3), arg(a, 4).text(),
                         arg(a, 5).text(), arg(a, 6).logical(), arg(a, 7).text()));
}

}  // namespace vk
