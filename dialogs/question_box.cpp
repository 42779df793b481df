#include <algorithm>
#include <cmath>

#include "dialogs/message_boxes.h"
#include "dialogs/modal.h"
#include "ui/menu.h"
#include "core/runtime.h"
#include "core/xbase.h"
#include "toolkit/vars.h"

namespace vk {

namespace {

struct Question {
    std::string text;
    std::string first = "YES", second = "NO";
    int top = 12, left = 0;
};

// The choices and the position, from the arguments after the question.
Question settle(const Args& a) {
    Question q;
    q.text = say_text(a[0]);
    // The default left column centres a box as wide as the question.
    q.left = static_cast<int>(std::trunc(35.0 - static_cast<double>(q.text.size()) / 2.0));
    std::size_t n = std::min<std::size_t>(a.size(), 5);
    if (n < 3) return q;
    bool choices_first = a[1].is_text();
    if (n == 5) {
        const Value& top = choices_first ? a[3] : a[1];
        const Value& left = choices_first ? a[4] : a[2];
        q.top = arg_int(Args{top}, 0);
        q.left = arg_int(Args{left}, 0);
        q.first = say_text(choices_first ? a[1] : a[3]);
        q.second = say_text(choices_first ? a[2] : a[4]);
    } else if (choices_first) {
        q.first = say_text(a[1]);
        q.second = say_text(a[2]);
    } else {
        q.top = arg_int(a, 1);
        q.left = arg_int(a, 2);
    }
    return q;
}

}  // namespace

Value MESSYN(const Args& a) { return MESSYN_ON(1, a); }

Value MESSYN_ON(int initial, const Args& a) {
    if (a.empty()) return Value("");
    ProcFrame frame(rt(), "MESSYN");
    CursorState cursor;
    SET_CURSOR(false);

    Question q = settle(a);
    int choices = static_cast<int>(q.first.size() + q.second.size()) + 6;
    int width = std::max(choices, static_cast<int>(q.text.size()) + 4);
    // The two choices, two blanks apart, centred in the box.
    int first_col = q.left + (width - (choices - 4)) / 2;
    int second_col = first_col + static_cast<int>(q.first.size()) + 2;

    // The box takes the menu colour when there is one, else the current one.
    ColourState colour;
    if (Value menu = var_value("C_POPMENU"); menu.type() == Type::Text) SETCOLOR(menu.text());

    ModalBox box(q.top, q.left, q.top + 3, q.left + width);
    SAY(q.top + 1, q.left + 1, Value(q.text));
    PROMPT(q.top + 2, first_col, q.first);
    PROMPT(q.top + 2, second_col, q.second);
    frame.private_var("OO_CHOICE", Value(initial == 2 ? 2 : 1));
    bool first_taken = MENU_TO("OO_CHOICE") == 1;
    box.close();
    return Value(first_taken);
}

}  // namespace vk
