/*
 * Shows the passed lines in a box centred across the screen and holds the program until a key is
 * pressed; scope objects restore the cursor state and close the box if the call is left early.
 */
#include <algorithm>

#include "dialogs/message_boxes.h"
#include "dialogs/modal.h"
#include "core/runtime.h"
#include "core/xbase.h"
#include "toolkit/colours.h"
#include "toolkit/utils.h"
#include "toolkit/vars.h"

namespace vk {

namespace {
constexpr std::size_t kMaxLines = 9;
constexpr int kTop = 8;
constexpr int kMinWidth = 16;
}  // namespace

Value MSG(const Args& lines) {
    ProcFrame frame(rt(), "MSG");
    INITSUP();
    CursorState cursor;
    SET_CURSOR(false);

    std::size_t n = std::min(lines.size(), kMaxLines);
    Value list = Value::array(n);
    std::copy_n(lines.begin(), n, list.arr().begin());

    int width = std::max(BIGELEM(list) + 1, kMinWidth);
    int left = (79 - width) / 2 - 1;
    // Three lines fill rows 9 to 11, the prompt takes row 12 and the frame closes on row 13.
    int bottom = kTop + 2 + static_cast<int>(n);
    ModalBox box(kTop, left, bottom, left + width + 2, var_text("C_POPCOL"));
    for (std::size_t k = 0; k < n; ++k) SAY(kTop + 1 + static_cast<int>(k), left + 2, list.arr()[k]);
    SAY(bottom - 1, left + 2, Value("Press a key..."));
    INKEY(0);
    box.close();
    return Value("");
}

}  // namespace vk
