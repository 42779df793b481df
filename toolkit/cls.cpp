/*
 * Blanks the screen before ATT recolours it; with neither one nor two arguments, the blanking is
 * all.
 */
#include "toolkit/cls.h"

#include "terminal/screen.h"
#include "core/xbase.h"
#include "toolkit/video.h"

namespace vk {

Value CLS(const Args& a) {
    CLEAR_TO(0, 0, kRows - 1, kCols - 1);
    if (a.size() == 2) ATT(Args{0, 0, kRows - 1, kCols - 1, a[0], a[1]});
    if (a.size() == 1) ATT(Args{0, 0, kRows - 1, kCols - 1, a[0]});
    return Value("");
}

}  // namespace vk
