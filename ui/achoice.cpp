/*
 * Shows a list of texts in a window and lets the user pick one, returning its number from 1, or 0
 * for none. achoice prepares the entries and their choosable flags, hands them to a PickList that
 * owns the highlight and scroll position, then runs one of two key loops. Both loops redraw, wait
 * for a key and let nav_of and carry_out perform the moves; they differ in the remaining keys,
 * which one loop handles itself and the other reports to a user function whose answer decides what
 * follows.
 */
#include "ui/achoice.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "expr/expr.h"
#include "core/runtime.h"
#include "formats/textfns.h"

namespace vk {

namespace {

// The entries offered: up to the first that is not a non-empty text.
std::vector<std::string> offered(const Value& texts) {
    std::vector<std::string> out;
    if (!texts.is_array()) return out;
    for (const Value& v : texts.arr()) {
        // Stopping at an empty text also guarantees that every entry has a first character, which
        // to_letter reads without checking.
        if (!v.is_text() || v.text().empty()) break;
        out.push_back(v.text());
    }
    return out;
}

std::vector<bool> choosable(Runtime& rt, const Value& selectable, std::size_t n) {
    // Everything starts choosable unless the argument is a logical false. Array entries then
    // override one by one; those missing, empty or of another type keep the default of true.
    std::vector<bool> out(n, !(selectable.is_logical() && !selectable.logical()));
    if (!selectable.is_array()) return out;
    const Array& a = selectable.arr();
    for (std::size_t i = 0; i < n && i < a.size(); ++i) {
        // A text is evaluated as an expression once, before the list appears, so later changes to
        // its variables do not alter the flags.
        if (a[i].is_logical()) out[i] = a[i].logical();
        else if (a[i].is_text() && !a[i].text().empty()) out[i] = evaluate_text(rt, a[i].text()).logical();
    }
    return out;
}

// The cast to unsigned char is needed because toupper is undefined for negative values other than
// EOF, which codes above 127 could become.
char folded(int c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The list in its window: which entry is lit, which is on the window's top
// row, and the moves over the entries that can be chosen.
class PickList {
public:
    PickList(Runtime& rt, Rect window, std::vector<std::string> entries, std::vector<bool> can_choose)
        : rt_(rt), window_(window), entries_(std::move(entries)), can_choose_(std::move(can_choose)),
          standard_(rt.colour().standard()), enhanced_(rt.colour().enhanced()),
          unselected_(rt.colour().unselected()) {
        // Stays -1 when nothing can be chosen, which any_choosable reports; the key loops and
        // to_letter count on a valid index here.
        current_ = next_choosable(0, +1);
    }

    bool any_choosable() const { return current_ >= 0; }
    // Lights the entry of that number (from 1), or the next that can be
    // chosen, scrolled into the window; out of range keeps the first.
    void start_at(int entry) {
        // If no entry from that number on can be chosen, go gets -1 and the constructor's choice
        // stands.
        if (entry > 1 && entry <= size()) go(next_choosable(entry - 1, +1));
    }
    int entry() const { return current_ + 1; }
    int window_row() const { return current_ - first_shown_; }
    int size() const { return static_cast<int>(entries_.size()); }

    void draw() {
        int h = window_.rows(), w = window_.cols();
        for (int r = 0; r < h; ++r) {
            int i = first_shown_ + r;
            // The lit entry's colour takes precedence, and the size check must precede the flag
            // lookup because rows below the last entry have no flag. Those rows are still written,
            // as blanks.
            uint8_t attr = i == current_ ? enhanced_ : i < size() && !can_choose_[i] ? unselected_ : standard_;
            std::string text = i < size() ? padr(entries_[i], w) : std::string(w, ' ');
            rt_.screen().say(window_.top + r, window_.left, text, attr);
        }
        rt_.screen().set_cursor(window_.top + window_row(), window_.left);
    }

    // Relative moves; false when there is nothing in that direction.
    bool up() { return go(next_choosable(current_ - 1, -1)); }
    bool down() { return go(next_choosable(current_ + 1, +1)); }
    bool page_up() {
        int target = std::max(0, current_ - window_.rows());
        // From the entry one window up, the search goes on upwards first and turns back down only
        // if that finds nothing. A result at or below the lit entry is no move up and leaves
        // everything unchanged.
        int j = next_choosable(target, -1);
        if (j < 0) j = next_choosable(target, +1);
        if (j < 0 || j >= current_) return false;
        // The window scrolls a full page before the highlight moves, so the highlight tends to
        // keep its row; go then corrects the scroll only if the entry falls outside.
        first_shown_ = std::max(0, first_shown_ - window_.rows());
        return go(j);
    }
    bool page_down() {
        int target = std::min(size() - 1, current_ + window_.rows());
        int j = next_choosable(target, +1);
        if (j < 0) j = next_choosable(target, -1);
        if (j <= current_) return false;
        // The top row stops where the last entry reaches the bottom of the window. With 20
        // entries, 5 rows and index 3 lit, the first page down lights index 8 with index 5 on top;
        // the top never passes index 15.
        first_shown_ = std::min(std::max(0, size() - window_.rows()), first_shown_ + window_.rows());
        return go(j);
    }
    // Absolute moves: to the first or last entry, or the window's.
    void first() { go(next_choosable(0, +1)); }
    void last() { go(next_choosable(size() - 1, -1)); }
    void window_top() { go(next_choosable(first_shown_, +1)); }
    void window_bottom() { go(next_choosable(std::min(size() - 1, first_shown_ + window_.rows() - 1), -1)); }

    // To the next entry (after the lit one, then from the first) whose first
    // character is c, without regard to case; false when it stays.
    bool to_letter(int c) {
        // The last step comes back to the lit entry itself, so a sole match is found but reported
        // as no move.
        for (int step = 1; step <= size(); ++step) {
            int i = (current_ + step) % size();
            if (can_choose_[i] && folded(entries_[i][0]) == folded(c)) {
                bool moved = i != current_;
                go(i);
                return moved;
            }
        }
        return false;
    }

private:
    int next_choosable(int from, int step) const {
        for (int i = from; i >= 0 && i < size(); i += step)
            if (can_choose_[i]) return i;
        return -1;
    }
    bool go(int i) {
        // A failed search arrives here as -1 and changes neither highlight nor scroll, so callers
        // can pass next_choosable's result straight in.
        if (i < 0) return false;
        current_ = i;
        int h = window_.rows();
        if (current_ < first_shown_) first_shown_ = current_;
        // Scrolls just far enough to make the entry the window's last row: index 7 in a window of
        // 5 puts index 3 on top.
        if (current_ >= first_shown_ + h) first_shown_ = current_ - h + 1;
        return true;
    }

    Runtime& rt_;
    Rect window_;
    std::vector<std::string> entries_;
    std::vector<bool> can_choose_;
    uint8_t standard_, enhanced_, unselected_;
    int current_ = -1;
    int first_shown_ = 0;
};

enum class Nav { None, Up, Down, PageUp, PageDown, First, Last, WindowTop, WindowBottom };

// The keys the list carries out itself, with a user function or without.
Nav nav_of(int k) {
    switch (k) {
        case key::Up: return Nav::Up;
        case key::Down: return Nav::Down;
        case key::PgUp: return Nav::PageUp;
        case key::PgDn: return Nav::PageDown;
        case key::CtrlPgUp: return Nav::First;
        case key::CtrlPgDn: return Nav::Last;
        case key::CtrlHome: return Nav::WindowTop;
        case key::CtrlEnd: return Nav::WindowBottom;
        default: return Nav::None;
    }
}

// Carries out a move. Returns the mode to report when a relative move found
// nothing in its direction, Idle when the highlight may have moved.
int carry_out(PickList& list, Nav nav) {
    switch (nav) {
        case Nav::Up: return list.up() ? achoice_mode::Idle : achoice_mode::TopHit;
        case Nav::Down: return list.down() ? achoice_mode::Idle : achoice_mode::BottomHit;
        case Nav::PageUp: return list.page_up() ? achoice_mode::Idle : achoice_mode::TopHit;
        case Nav::PageDown: return list.page_down() ? achoice_mode::Idle : achoice_mode::BottomHit;
        case Nav::First: list.first(); break;
        case Nav::Last: list.last(); break;
        case Nav::WindowTop: list.window_top(); break;
        case Nav::WindowBottom: list.window_bottom(); break;
        case Nav::None: break;
    }
    return achoice_mode::Idle;
}

int without_user_function(Runtime& rt, PickList& list) {
    for (;;) {
        list.draw();
        int k = rt.keyboard().wait_honouring_hot_keys(rt.procs().procname(0), rt.line(), "");
        if (Nav nav = nav_of(k); nav != Nav::None) {
            // The mode returned is dropped, since without a user function nobody needs to hear
            // that an end was reached.
            carry_out(list, nav);
            continue;
        }
        switch (k) {
            case key::Enter: return list.entry();
            case key::Esc:
            case key::Left:
            case key::Right: return 0;
            case key::Home: list.first(); break;
            case key::End: list.last(); break;
            default:
                if (k >= 32 && k <= 255 && k != 127) list.to_letter(k);
        }
    }
}

// Enter, Esc, the side arrows, Home and End have no built-in meaning in this loop; like other keys
// nav_of does not know, they go to the function as Exception.
int with_user_function(Runtime& rt, PickList& list, Procedure udf) {
    auto call = [&](int mode) {
        Args args{Value(mode), Value(list.entry()), Value(list.window_row())};
        Value answer = udf(args);
        // An answer that is not a number counts as Continue, so a function that returns nothing
        // useful keeps the list running.
        return answer.is_number() ? whole_int(answer.num()) : achoice_answer::Continue;
    };
    bool moved = true;  // the first showing counts as a move
    // What an answer means; nullopt to go on.
    auto settle = [&](int answer) -> std::optional<int> {
        switch (answer) {
            case achoice_answer::Abort: return 0;
            case achoice_answer::Select: return list.entry();
            case achoice_answer::GotoLetter:
                // The letter is the last key read, normally the one just reported. A successful
                // jump counts as a move and so leads to another Idle call.
                if (list.to_letter(rt.keyboard().lastkey())) moved = true;
                return std::nullopt;
            default: return std::nullopt;
        }
    };
    for (;;) {
        list.draw();
        // Idle is reported only once no key is waiting, so a run of quick moves ends in one call
        // instead of one for each. The flag is cleared before the call because the answer may set
        // it again.
        if (moved && !rt.keyboard().key_waiting()) {
            moved = false;
            if (auto result = settle(call(achoice_mode::Idle))) return *result;
            continue;
        }
        int k = rt.keyboard().wait_honouring_hot_keys(rt.procs().procname(0), rt.line(), "");
        int mode = achoice_mode::Exception;
        if (Nav nav = nav_of(k); nav != Nav::None) {
            int before = list.entry();
            mode = carry_out(list, nav);
            if (mode == achoice_mode::Idle) {
                // Keeps an earlier move that has not been reported yet, even when this key left
                // the highlight in place.
                moved = moved || list.entry() != before;
                continue;
            }
        }
        // Reached by keys the list does not handle and by relative moves that hit an end, which
        // are reported at once as TopHit or BottomHit.
        if (auto result = settle(call(mode))) return *result;
    }
}

}  // namespace

int achoice(Runtime& rt, int top, int left, int bottom, int right, const Value& texts,
            const Value& selectable, std::string_view user_function, int initial) {
    Rect window = clip_to_screen(top, left, bottom, right);
    std::vector<std::string> entries = offered(texts);
    if (window.empty() || entries.empty()) return 0;
    // The flags are built while entries still holds its texts, as the next statement moves both
    // vectors into the list.
    std::vector<bool> can_choose = choosable(rt, selectable, entries.size());
    PickList list(rt, window, std::move(entries), std::move(can_choose));
    list.start_at(initial);
    // With nothing to choose the list is drawn once and the call returns without waiting for a
    // key.
    if (!list.any_choosable()) {
        list.draw();
        return 0;
    }
    if (user_function.empty()) return without_user_function(rt, list);
    const Procedure* udf = rt.procs().find(user_function);
    if (!udf) {
        raise_error(rt, RunError{kUndefError, "undefined function", std::string(user_function), {}});
        return 0;
    }
    // A copy: the user function may define procedures while it runs.
    return with_user_function(rt, list, *udf);
}

int ACHOICE(int top, int left, int bottom, int right, const Value& texts, const Value& selectable,
            std::string_view user_function, int initial) {
    return achoice(rt(), top, left, bottom, right, texts, selectable, user_function, initial);
}

void register_achoice_functions(Procedures& procs) {
    procs.define("ACHOICE", kUnsafe, [](Args& a) {
        // A missing or undefined sixth argument makes every entry choosable. The conditional
        // yields a temporary Value, which the const reference keeps alive until the call is done.
        const Value& selectable = a.size() > 5 && !a[5].is_undefined() ? a[5] : Value(true);
        return Value(achoice(rt(), arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_int(a, 3), arg(a, 4),
                             selectable, arg(a, 6).text()));
    });
}

}  // namespace vk
