#include "dialogs/browser.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "dialogs/modal.h"
#include "core/errors.h"
#include "expr/expr.h"
#include "core/runtime.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "toolkit/boxes.h"
#include "toolkit/colours.h"
#include "toolkit/video.h"

namespace vk {

namespace {

constexpr int kTopRow = 7, kBottomRow = 16, kRowsShown = kBottomRow - kTopRow + 1;
constexpr std::string_view kSearchable = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The browser of one SMALLS call: where its rows stand, the colours of a
// row and of the bar, the row the bar is on, and the display expression,
// parsed once.
class Browser {
public:
    Browser(Expression display, int box_left, int width)
        : display_(std::move(display)), left_(box_left), right_(box_left + width + 2), width_(width) {}

    // The display text of the current record; "" at end of file.
    std::string text() const { return EOF_() ? "" : say_text(display_.eval(rt())); }

    void take_colours() {
        stan_ = STANDARD();
        enhan_ = ENHANCED();
    }
    int stan() const { return stan_; }
    int text_col() const { return left_ + 1; }
    int cursor_row() const { return cursor_row_; }
    void set_cursor_row(int r) { cursor_row_ = r; }

    void write(int row) { PRNT(row, text_col(), text(), stan_); }
    void blank() { SCROLL(kTopRow, left_, kBottomRow, right_, 0); }
    void light(bool on) {
        ATT(cursor_row_, text_col(), cursor_row_, text_col() + width_, on ? enhan_ : stan_);
    }

    void up(int n) {
        for (int i = 0; i < n; ++i) {
            SKIP(-1);
            if (BOF()) return;  // the pointer stays on the first record
            if (cursor_row_ == kTopRow) {
                SCROLL(kTopRow, left_, kBottomRow, right_, -1);
                write(kTopRow);
            } else {
                write(cursor_row_ - 1);
            }
            cursor_row_ = std::max(kTopRow, cursor_row_ - 1);
        }
    }

    void down(int n) {
        for (int i = 0; i < n; ++i) {
            SKIP(1);
            if (EOF_()) {
                GO_BOTTOM();
                return;
            }
            if (cursor_row_ == kBottomRow) {
                SCROLL(kTopRow, left_, kBottomRow, right_, 1);
                write(kBottomRow);
            } else {
                write(cursor_row_ + 1);
            }
            cursor_row_ = std::min(cursor_row_ + 1, kBottomRow);
        }
    }

    // The first record at the top row, as many after it as fit below.
    void home() {
        GO_TOP();
        SKIP(kRowsShown);
        blank();
        up(kRowsShown);
    }

    // The last record at the bottom row, as many before it as fit above.
    void end() {
        blank();
        GO_BOTTOM();
        SKIP(-kRowsShown);
        cursor_row_ = kTopRow;
        write(kTopRow);
        down(kRowsShown);
    }

    // To the first record whose index key begins with the character (or
    // the next key after it); the same character again moves on to the
    // following record. Nothing changes when no key sorts at or after it.
    void search(char typed) {
        bool softseek_was = SET(Setting::Softseek);
        SET(Setting::Softseek, true);
        double found = RECNO();
        std::string wanted(1, static_cast<char>(std::toupper(static_cast<unsigned char>(typed))));
        std::string key = INDEXKEY(0);
        if (!key.empty()) {
            std::string current_key = upper(say_text(evaluate_text(rt(), key)));
            if (current_key.compare(0, 1, wanted) == 0) {
                SKIP(1);
                if (EOF_()) SEEK(Value(wanted));
            } else {
                SEEK(Value(wanted));
            }
            if (EOF_()) {
                GOTO(found);
            } else {
                found = RECNO();
                blank();
                write(kTopRow);
                cursor_row_ = kTopRow;
                down(kRowsShown - 1);
                GOTO(found);
                cursor_row_ = kTopRow;
            }
        }
        SET(Setting::Softseek, softseek_was);
    }

private:
    Expression display_;
    int left_, right_, width_;
    int stan_ = 0, enhan_ = 0;
    int cursor_row_ = kTopRow;
};

// While a browser is open, SC_UPARR and SC_DNARR are bound by name to it;
// closing it puts back what they were bound to before.
class BoundByName {
public:
    BoundByName(std::string name, Procedure p) : name_(std::move(name)) {
        Procedures& procs = rt().procs();
        if (const Procedure* old = procs.find(name_)) before_ = *old;
        procs.define(name_, std::move(p));
    }
    ~BoundByName() {
        if (before_)
            rt().procs().define(name_, std::move(*before_));
        else
            rt().procs().remove(name_);
    }
    BoundByName(const BoundByName&) = delete;
    BoundByName& operator=(const BoundByName&) = delete;

private:
    std::string name_;
    std::optional<Procedure> before_;
};

Value call_by_name(std::string_view name, const Args& a) {
    const Procedure* p = rt().procs().find(name);
    if (!p) return Value("");
    Procedure call = *p;
    Args args = a;
    return call(args);
}

bool is_searchable(int k) {
    if (k <= 0 || k > 255) return false;
    char c = static_cast<char>(std::toupper(k));
    return kSearchable.find(c) != std::string_view::npos;
}

}  // namespace

Value SMALLS(const Args& a) {
    ProcFrame frame(rt(), "SMALLS");
    if (DBF().empty()) {
        raise_error(rt(), RunError{kDbError, "work area not in use", "SMALLS", {}});
        return Value("");
    }
    CursorState cursor;
    SET_CURSOR(false);

    std::string key = INDEXKEY(0);
    bool indexed = !key.empty() && type_of_text(rt(), key) == "C";
    double start = RECNO();
    std::string title = a.size() >= 2 ? say_text(a[1]) : "";
    Expression display = Expression::parse(trim(arg(a, 0).text()));

    // Sized from the record current now (at the end of the file the blank
    // record, whose fields are as wide); every record's text should be as long.
    int width = static_cast<int>(say_text(display.eval(rt())).size()) + 1;
    width = std::max(width, static_cast<int>(title.size()) + 2);
    int box_left = (79 - width) / 2;
    Browser browser(std::move(display), box_left, width);
    BoundByName up("SC_UPARR", [&browser](Args& args) {
        browser.up(arg_int(args, 0));
        return Value("");
    });
    BoundByName down("SC_DNARR", [&browser](Args& args) {
        browser.down(arg_int(args, 0));
        return Value("");
    });

    ModalBox box(6, box_left - 1, 17, box_left + width + 3);
    SAY(6, box_left, Value(title));
    GOTO(start);
    for (int row = kTopRow; row <= kBottomRow; ++row) {
        PRNT(row, browser.text_col(), browser.text(), STANDARD());
        SKIP(1);
    }
    GOTO(start);
    browser.set_cursor_row(kTopRow);
    browser.take_colours();

    for (;;) {
        browser.light(true);
        int k = INKEY(0);
        browser.light(false);
        if (k == key::Enter || k == key::Esc) break;
        switch (k) {
            case key::Up: browser.up(1); break;
            case key::Down: browser.down(1); break;
            case key::PgUp: browser.up(kRowsShown); break;
            case key::PgDn: browser.down(kRowsShown); break;
            case key::Home: browser.home(); break;
            case key::End: browser.end(); break;
            default:
                if (indexed && is_searchable(k)) browser.search(static_cast<char>(k));
        }
    }
    box.close();
    return Value("");
}

Value SC_UPARR(const Args& a) { return call_by_name("SC_UPARR", a); }
Value SC_DNARR(const Args& a) { return call_by_name("SC_DNARR", a); }

void PRNT(int row, int col, std::string_view text, int attr) {
    Screen& page = video_buffer();
    long cell = static_cast<long>(row) * kCols + col;
    for (char c : text) {
        if (cell >= 0 && cell < static_cast<long>(kRows) * kCols)
            page.put(static_cast<int>(cell / kCols), static_cast<int>(cell % kCols), static_cast<uint8_t>(c),
                     static_cast<uint8_t>(attr & 0xFF));
        ++cell;
    }
}

Value PRNT(const Args& a) {
    if (a.size() < 4) {
        raise_error(rt(), RunError{kMiscError, "argument error", "PRNT", a});
        return Value();
    }
    PRNT(arg_int(a, 0), arg_int(a, 1), arg(a, 2).text(), arg_int(a, 3));
    return Value();
}

}  // namespace vk
