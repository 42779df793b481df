// The rectangles of the opening and closing animations of windows and
// exploding frames, one per animation step.
#pragma once

#include <vector>

#include "terminal/screen.h"

namespace vk {

// One animation step waits this long (less when the animation would
// otherwise exceed its budget).
inline constexpr double kZoomStepSeconds = 0.010;

// Growing: from the centre, where a side may fall on a half (it is cut when
// drawn), outwards by one row and col_step columns a step, each side
// snapping to the rectangle's once it passes it; ends when the left side
// reaches the rectangle's.
struct ZoomFrame {
    double top, left, bottom, right;
    int cut_top() const { return static_cast<int>(top); }
    int cut_left() const { return static_cast<int>(left); }
    int cut_bottom() const { return static_cast<int>(bottom); }
    int cut_right() const { return static_cast<int>(right); }
};
std::vector<ZoomFrame> zoom_out_frames(int top, int left, int bottom, int right, int col_step);

// Shrinking: inwards by one row and four columns a step (never fewer than
// two rows) until the left side is no longer left of the right one.
std::vector<Rect> zoom_in_frames(int top, int left, int bottom, int right);

}  // namespace vk
