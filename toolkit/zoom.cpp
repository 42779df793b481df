/*
 * Computes the rectangles of the two zooms without drawing them.
 */
#include "toolkit/zoom.h"

namespace vk {

std::vector<ZoomFrame> zoom_out_frames(int top, int left, int bottom, int right, int col_step) {
    std::vector<ZoomFrame> frames;
    // Columns 0 to 9 with a col_step of 2 give left sides 4.5, 2.5 and 0.5; the next snaps to 0
    // and is not listed.
    double t = top + (bottom - top) / 2.0, l = left + (right - left) / 2.0, b = t, r = l;
    while (l > left) {
        frames.push_back({t, l, b, r});
        l -= col_step;
        r += col_step;
        t -= 1;
        b += 1;
        if (t < top) t = top, b = bottom;
        if (l < left) l = left, r = right;
    }
    return frames;
}

std::vector<Rect> zoom_in_frames(int top, int left, int bottom, int right) {
    std::vector<Rect> frames;
    int t = top, l = left, b = bottom, r = right;
    while (l < r) {
        l += 4;
        r -= 4;
        t += 1;
        b -= 1;
        // Takes the row step back: rows 5 to 8 become 6 to 7 and stay there.
        if (t >= b) t -= 1, b += 1;
        frames.push_back({t, l, b, r});
    }
    return frames;
}

}  // namespace vk
