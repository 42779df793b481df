#include <algorithm>
#include <cctype>
#include <string>

#include "dialogs/modal.h"
#include "dialogs/pick_lists.h"
#include "ui/achoice.h"
#include "core/runtime.h"
#include "core/xbase.h"
#include "toolkit/colours.h"
#include "toolkit/utils.h"
#include "toolkit/vars.h"

namespace vk {

namespace {

constexpr std::string_view kHandler = "S_MC_UDF_";

// The upper-case first character of each of the first n entries.
std::string first_letters(const Value& list, int n) {
    std::string letters;
    for (int i = 0; i < n && i < static_cast<int>(list.arr().size()); ++i) {
        const Value& e = list.arr()[static_cast<std::size_t>(i)];
        char c = e.is_text() && !e.text().empty() ? e.text()[0] : ' ';
        letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return letters;
}

}  // namespace

Value MCHOICE(const Args& a) {
    ProcFrame frame(rt(), "MCHOICE");
    INITSUP();
    CursorState cursor;
    SET_CURSOR(false);

    Value list = var_value(arg(a, 0).text());
    int n = ALENG(list);
    if (n == 0) return Value(0);

    // Private to this call: the key handler sees them while the list is open.
    frame.private_var("FIRST_LTRS", Value(first_letters(list, n)));
    frame.private_var("ALPH_RET", Value(arg(a, 6).is_logical() && arg(a, 6).logical()));
    if (!rt().procs().has(kHandler)) rt().procs().define(kHandler, [](Args& args) { return S_MC_UDF_(args); });

    int top = arg_int(a, 1), left = arg_int(a, 2), right = arg_int(a, 4);
    int bottom = std::min(arg_int(a, 3), top + n + 1);
    ModalBox box(top, left, bottom, right, var_text("C_POPMENU"));
    SAY(top, left + 1, a.size() >= 6 ? arg(a, 5) : Value(""));
    int choice = ACHOICE(top + 1, left + 1, bottom - 1, right - 1, list, Value(0), kHandler);
    box.close();
    return Value(choice);
}

Value S_MC_UDF_(const Args& a) {
    int mode = arg_int(a, 0);
    // The idle call comes before any key reached the list (as soon as it
    // opens) or after a move the list made itself, so LASTKEY() is no key
    // for this handler there: a key left from an earlier wait must not
    // choose, end or jump.
    if (mode == achoice_mode::Idle) return Value(achoice_answer::Continue);

    int k = LASTKEY();
    if (k == key::Enter) return Value(achoice_answer::Select);
    if (k == key::Esc) return Value(achoice_answer::Abort);
    if (k > 1 && k < 128 && var_text("FIRST_LTRS").find(static_cast<char>(k)) != std::string::npos) {
        // The stuffed key comes back next: Enter takes the entry found; the
        // harmless Right replaces the letter as LASTKEY(), so the idle call
        // after the move does not jump again.
        KEYBOARD(var_true("ALPH_RET") ? "\r" : "\x04");
        return Value(achoice_answer::GotoLetter);
    }
    if (mode == achoice_mode::TopHit) {
        KEYBOARD(std::string(1, static_cast<char>(key::CtrlPgDn)));
    } else if (mode == achoice_mode::BottomHit) {
        KEYBOARD(std::string(1, static_cast<char>(key::CtrlPgUp)));
    }
    return Value(achoice_answer::Continue);
}

}  // namespace vk
