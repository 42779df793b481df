/*
 * Lets the user pick one of the files matching a pattern. ADIR first counts the matches, then
 * fills an array sized from that count, and ACHOICE runs over it in a box whose height follows the
 * number of files. An empty pattern or no match returns before a box opens.
 */
#include <algorithm>

#include "dialogs/modal.h"
#include "dialogs/pick_lists.h"
#include "ui/achoice.h"
#include "core/runtime.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "toolkit/vars.h"

namespace vk {

namespace {
constexpr int kMiddle = 12, kHighest = 2, kLowest = 22;
constexpr int kLeft = 30, kRight = 50;
}  // namespace

std::string POPEX(std::string_view skeleton, std::string_view preferred) {
    ProcFrame frame(rt(), "POPEX");
    CursorState cursor;
    SET_CURSOR(false);
    if (skeleton.empty()) return "";
    int count = ADIR(skeleton);
    if (count == 0) return "";

    Value names = Value::array(static_cast<std::size_t>(count));
    ADIR(skeleton, names);
    // Counted again: the directory may have changed in between.
    int m = ADIR(skeleton);
    // Four files give rows 10 to 15, so four inside the frame; an odd number leaves one row spare.
    // From 19 files on the limits hold the box at rows 2 to 22.
    int half = (m + 1) / 2;
    int top = std::max(kHighest, kMiddle - half);
    int bottom = std::min(kLowest, kMiddle + half + 1);

    // The box takes the menu colour when there is one, else the current one.
    Value menu = var_value("C_POPMENU");
    std::string colour = menu.type() == Type::Text ? menu.text() : SETCOLOR();
    ModalBox box(top, kLeft, bottom, kRight, colour);
    int initial = 1;
    if (!preferred.empty()) {
        const std::string wanted = upper(preferred);
        for (int i = 0; i < m; ++i)
            if (upper(names.arr()[static_cast<std::size_t>(i)].text()) == wanted) initial = i + 1;
    }
    int choice = ACHOICE(top + 1, kLeft + 1, bottom - 1, kRight - 1, names, Value(true), "", initial);
    box.close();
    // Entries count from 1, the array from 0.
    return choice > 0 ? names.arr()[static_cast<std::size_t>(choice - 1)].text() : "";
}

Value POPEX(const Args& a) { return Value(POPEX(arg(a, 0).text())); }

}  // namespace vk
