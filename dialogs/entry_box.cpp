#include <algorithm>
#include <string>

#include "dialogs/message_boxes.h"
#include "dialogs/modal.h"
#include "ui/getread.h"
#include "core/runtime.h"
#include "core/xbase.h"
#include "toolkit/colours.h"
#include "toolkit/utils.h"
#include "toolkit/vars.h"

namespace vk {

namespace {

constexpr std::size_t kMaxFields = 4;
constexpr int kMaxWidth = 75;

struct Field {
    std::string prompt, name, picture;
};

// Pending fields are dropped however the box is left, so that none of
// them joins a later READ.
struct PendingGets {
    ~PendingGets() { CLEAR_GETS(); }
};

std::string nth(std::string_view stem, std::size_t k) { return std::string(stem) + std::to_string(k); }

}  // namespace

Value ONE_READ(const Args& a) {
    // The working names all begin with OO_, so that looking up the caller's
    // variables by name finds the caller's and not these.
    ProcFrame frame(rt(), "ONE_READ");
    INITSUP();
    std::size_t f = std::min(a.size() / 3, kMaxFields);
    if (f == 0) return Value("");

    std::vector<Field> fields;
    for (std::size_t k = 0; k < f; ++k) {
        fields.push_back({say_text(a[3 * k]), arg(a, 3 * k + 1).text(), arg(a, 3 * k + 2).text()});
        frame.private_var(nth("OO_MSG", k + 1), a[3 * k]);
        frame.private_var(nth("OO_VAR", k + 1), a[3 * k + 1]);
        frame.private_var(nth("OO_PICT_", k + 1), a[3 * k + 2]);
    }
    frame.private_var("OO_NBREADS", Value(f));

    int depth = std::min(2 * static_cast<int>(f) + 2, 20);
    // As wide as the longest prompt or current value, not the picture.
    int width = 4;
    for (const Field& field : fields) {
        width = std::max(width, static_cast<int>(field.prompt.size()) + 2);
        width = std::max(width, static_cast<int>(VAR2CHAR(field.name).text().size()) + 2);
    }
    width = std::min(width, kMaxWidth);
    frame.private_var("OO_WIDTH", Value(width));

    int top = (24 - depth) / 2 + 1;
    int left = (79 - width) / 2 + 1;
    ModalBox box(top, left, top + depth, left + width + 1, var_text("C_POPCOL"));
    {
        CursorState cursor;
        SET_CURSOR(true);
        PendingGets pending;
        SETPOS(top, left);
        for (std::size_t k = 0; k < f; ++k) {
            int row = top + 2 * static_cast<int>(k) + 1;
            SAY(row, left + 2, Value(fields[k].prompt));
            GET(row + 1, left + 2, fields[k].name, fields[k].picture);
        }
        READ();
    }
    box.close();
    return Value("");
}

}  // namespace vk
