/*
 * Runs a table browser over the current work area, turning keys into moves over records and
 * columns until Esc, Enter or the user function's answer ends it. Column expressions are parsed
 * and measured once, then evaluated again for the visible cells at each redraw. The main loop
 * draws, takes a key and lets the browser change its position, which the next draw shows. Moves
 * rely on the record numbers noted by the last draw, so a draw has to come first. Drawing and
 * moving share the area's own record pointer, which is put back on the highlighted record before
 * the user function runs.
 */
#include "ui/dbedit.h"

#include <algorithm>
#include <optional>

#include "formats/transform.h"
#include "formats/textfns.h"
#include "core/errors.h"
#include "expr/expr.h"
#include "core/runtime.h"
#include "core/xbase.h"
#include "tables/workarea.h"

namespace vk {

namespace {

struct Column {
    std::string heading, picture;
    Expression expr;
    // In characters, fixed before the first draw; the three characters between columns are not
    // included.
    int width = 0;
};

// The position is held as the record number of the top row plus a row offset, not as a record
// count. Changing top_ scrolls and changing cur_ moves the highlight; neither shows until the next
// draw().
class Browser {
public:
    Browser(Runtime& rt, Rect window, std::vector<Column> columns)
        : rt_(rt), w_(rt.areas()), window_(window), columns_(std::move(columns)) {
        // Headings and rule take two rows, so a window of 10 rows shows 8 records. The floor of 1
        // keeps recnos_ from being empty once drawn, which here() needs to index it.
        rows_ = std::max(1, window_.rows() - 2);
        w_.go_top();
        top_ = current_recno();
    }

    // Goes to the top row's record first, so this moves the area; a caller that needs the
    // highlighted record must settle() afterwards.
    bool empty() { return w_.current() == nullptr || (go(top_), w_.current()->eof()); }
    int column() const { return col_ + 1; }

    void draw() {
        const uint8_t normal = rt_.colour().standard(), lit = rt_.colour().enhanced();
        Screen& s = rt_.screen();
        s.clear_rect(window_.top, window_.left, window_.bottom, window_.right, normal);
        visible_columns();
        std::string heads, rule;
        // The separators in both strings are three characters wide, the same 3 that
        // visible_columns() counts and the rows below step by. All three places must change
        // together.
        for (std::size_t k = first_; k <= last_; ++k) {
            if (k > first_) {
                heads += " \xb3 ";  // │
                rule += "\xc4\xc5\xc4";  // ─┼─
            }
            heads += padr(columns_[k].heading, columns_[k].width);
            rule += std::string(static_cast<std::size_t>(columns_[k].width), '\xc4');
        }
        say_cut(window_.top, heads, normal);
        if (window_.rows() > 1) say_cut(window_.top + 1, rule, normal);
        // Zero marks a row without a record, so rows past the end of the table drop out of the
        // count in filled_.
        recnos_.assign(static_cast<std::size_t>(rows_), 0);
        // The area walks down with the rows, because the column expressions are evaluated against
        // the record it stands on.
        go(top_);
        for (int r = 0; r < rows_ && !w_.current()->eof(); ++r) {
            recnos_[static_cast<std::size_t>(r)] = w_.current()->recno();
            int c = window_.left;
            for (std::size_t k = first_; k <= last_; ++k) {
                if (k > first_) {
                    say_cut_at(row_of(r), c, " \xb3 ", normal);
                    c += 3;
                }
                uint8_t attr = r == cur_ && k == static_cast<std::size_t>(col_) ? lit : normal;
                say_cut_at(row_of(r), c, padr(cell(columns_[k]), columns_[k].width), attr);
                c += columns_[k].width;
            }
            w_.skip(1);
        }
        filled_ = static_cast<int>(std::count_if(recnos_.begin(), recnos_.end(), [](uint32_t n) { return n != 0; }));
        // Fewer rows may be filled than before, so the offset is brought back to the last filled
        // one: with cur_ 6 and 4 records shown it becomes 3.
        cur_ = std::min(cur_, std::max(0, filled_ - 1));
        if (filled_ > 0) go(recnos_[static_cast<std::size_t>(cur_)]);
        s.set_cursor(row_of(cur_), window_.left);
    }

    // The moves; each gives the mode the user function hears of it.
    int down() {
        // The area may stand elsewhere by now, so the step starts from the record noted for the
        // highlighted row.
        go(here());
        w_.skip(1);
        if (w_.current()->eof()) {
            go(here());
            return dbedit_mode::BottomHit;
        }
        // On the last row the highlight stays put and the list scrolls by one: with 8 rows and
        // cur_ 7, the second row's record becomes the top.
        if (cur_ + 1 < rows_)
            ++cur_;
        else
            top_ = second_row();
        return dbedit_mode::Idle;
    }
    int up() {
        go(here());
        w_.skip(-1);
        if (w_.current()->bof()) return dbedit_mode::TopHit;
        if (cur_ > 0)
            --cur_;
        else
            top_ = current_recno();
        return dbedit_mode::Idle;
    }
    int page_down() {
        go(recnos_[static_cast<std::size_t>(std::max(0, filled_ - 1))]);
        w_.skip(1);
        // No record follows the last one shown, so the first press only takes the highlight to the
        // last filled row; a further press there reports the hit.
        if (w_.current()->eof()) {
            if (cur_ == filled_ - 1) return dbedit_mode::BottomHit;
            cur_ = filled_ - 1;
            return dbedit_mode::Idle;
        }
        top_ = current_recno();
        return dbedit_mode::Idle;
    }
    int page_up() {
        go(top_);
        w_.skip(-rows_);
        // An unchanged record number means nothing lies above the top row. The highlight then goes
        // to the first row, and the hit is reported only if it was already there.
        if (current_recno() == top_) {
            if (cur_ == 0) return dbedit_mode::TopHit;
            cur_ = 0;
            return dbedit_mode::Idle;
        }
        top_ = current_recno();
        return dbedit_mode::Idle;
    }
    void to_top() {
        w_.go_top();
        top_ = current_recno();
        cur_ = 0;
    }
    void to_bottom() {
        w_.go_bottom();
        const uint32_t last = current_recno();
        // Stepping back one less than a windowful puts the last record on the bottom row. With 8
        // rows and 20 records the top becomes the 13th and cur_ 7; in a shorter table the row has
        // to be searched for.
        w_.skip(-(rows_ - 1));
        top_ = current_recno();
        cur_ = 0;
        draw_positions_to(last);
    }
    void left() { col_ = std::max(0, col_ - 1); }
    void right() { col_ = std::min(static_cast<int>(columns_.size()) - 1, col_ + 1); }
    void first_column() { col_ = 0; }
    void last_column() { col_ = static_cast<int>(columns_.size()) - 1; }
    // After the user function changed the table: the rows start again from
    // the record the area stands on.
    void refresh() {
        // At end of file there is no record to start from, so the list falls back to the top of
        // the table.
        if (w_.current() && !w_.current()->eof()) {
            top_ = current_recno();
            cur_ = 0;
        } else {
            to_top();
        }
    }
    // Leaves the area on the highlighted record.
    void settle() {
        if (filled_ > 0) go(here());
    }

private:
    int row_of(int r) const { return window_.top + 2 + r; }
    uint32_t here() const { return recnos_.empty() ? 0 : recnos_[static_cast<std::size_t>(cur_)]; }
    // Gives 0 when there is no area or no record, the value go() takes as the top of the table.
    uint32_t current_recno() { return w_.current() && !w_.current()->eof() ? w_.current()->recno() : 0; }
    uint32_t second_row() {
        go(top_);
        w_.skip(1);
        return current_recno();
    }
    void go(uint32_t recno) {
        if (recno == 0)
            w_.go_top();
        else
            w_.go_to(recno);
    }
    // Draws nothing: it walks the rows from top_ and sets cur_ to the one holding the given
    // record. If none does, cur_ keeps its value.
    void draw_positions_to(uint32_t last) {
        go(top_);
        for (int r = 0; r < rows_; ++r, w_.skip(1))
            if (current_recno() == last) {
                cur_ = r;
                break;
            }
    }
    std::string cell(const Column& c) {
        Value v = c.expr.eval(rt_);
        // A picture takes precedence even for a memo; only a memo without one shows as the
        // placeholder.
        if (!c.picture.empty()) return transform(v, c.picture, rt_.settings().date_form());
        if (v.type() == Type::Memo) return "<Memo>";
        return say_text(v);
    }
    // The columns that fit from the current one's side: the current column
    // is always shown, with as many after it (or before it) as the width takes.
    void visible_columns() {
        const int room = window_.cols();
        // Moving left of the shown columns pulls the first one along. Moving right drops columns
        // from the left until the current one fits: with three columns of 10 and room for 30, all
        // need 36, so reaching the third makes the second the first shown.
        first_ = std::min(first_, static_cast<std::size_t>(col_));
        auto width_from = [&](std::size_t a, std::size_t b) {
            int wsum = 0;
            for (std::size_t k = a; k <= b; ++k) wsum += columns_[k].width + (k > a ? 3 : 0);
            return wsum;
        };
        while (first_ < static_cast<std::size_t>(col_) && width_from(first_, static_cast<std::size_t>(col_)) > room) ++first_;
        // A current column wider than the window still gets shown, since the dropping stops at it;
        // its text is cut when written.
        last_ = first_;
        while (last_ + 1 < columns_.size() && width_from(first_, last_ + 1) <= room) ++last_;
    }
    void say_cut(int row, const std::string& text, uint8_t attr) { say_cut_at(row, window_.left, text, attr); }
    void say_cut_at(int row, int col, const std::string& text, uint8_t attr) {
        // Needed before the subtraction below: a negative length cast to size_t would turn huge
        // and let the whole text through.
        if (col > window_.right) return;
        rt_.screen().say(row, col, text.substr(0, static_cast<std::size_t>(window_.right - col + 1)), attr);
    }

    Runtime& rt_;
    WorkAreas& w_;
    Rect window_;
    std::vector<Column> columns_;
    int rows_ = 1, cur_ = 0, col_ = 0, filled_ = 0;
    std::size_t first_ = 0, last_ = 0;
    uint32_t top_ = 0;
    std::vector<uint32_t> recnos_;
};

std::vector<Column> prepared(Runtime& rt, std::vector<BrowseColumn> given) {
    // Used without a null test, so the caller must have checked that an area is in use.
    WorkArea* a = rt.areas().current();
    if (given.empty())
        for (const FieldDesc& f : a->table().fields()) given.push_back({f.name, "", ""});
    std::vector<Column> out;
    for (BrowseColumn& g : given) {
        Column c;
        c.expr = Expression::parse(g.expression);
        if (!c.expr.ok()) {
            raise_error(rt, RunError{kExprError, "expression error", "DBEDIT", {Value(g.expression)}});
            // An empty result tells dbedit() to stop without opening the browser.
            return {};
        }
        c.heading = g.heading.empty() ? g.expression : g.heading;
        c.picture = g.picture;
        out.push_back(std::move(c));
    }
    // Each column as wide as its heading and its value on the first record.
    rt.areas().go_top();
    for (Column& c : out) {
        int value_width = 0;
        // With no records there is nothing to measure, and the heading alone sets the width.
        if (!a->eof()) {
            Value v = c.expr.eval(rt);
            value_width = static_cast<int>(
                (c.picture.empty() ? (v.type() == Type::Memo ? std::string("<Memo>") : say_text(v))
                                   : transform(v, c.picture, rt.settings().date_form()))
                    .size());
            // A heading that names a field widens the column to the field's length, as later
            // records may hold longer values. With heading NAME, a first value of 3 characters and
            // a field length of 20, the width is 20.
            if (int f = a->field_index(memvar_key(c.heading)); f >= 0 && c.picture.empty() && v.type() != Type::Memo)
                value_width = std::max(value_width, a->table().fields()[static_cast<std::size_t>(f)].length);
        }
        c.width = std::max(static_cast<int>(c.heading.size()), value_width);
    }
    return out;
}

}  // namespace

void dbedit(Runtime& rt, int top, int left, int bottom, int right, std::vector<BrowseColumn> given,
            std::string_view user_function) {
    if (!rt.areas().current()) {
        raise_error(rt, RunError{kDbError, "work area not in use", "DBEDIT", {}});
        return;
    }
    Rect window = clip_to_screen(top, left, bottom, right);
    if (window.empty()) return;
    std::vector<Column> columns = prepared(rt, std::move(given));
    if (columns.empty()) return;
    std::optional<Procedure> udf;
    if (!user_function.empty()) {
        const Procedure* p = rt.procs().find(user_function);
        if (!p) {
            raise_error(rt, RunError{kUndefError, "undefined function", std::string(user_function), {}});
            return;
        }
        udf = *p;  // a copy: the user function may define procedures while it runs
    }
    Browser b(rt, window, std::move(columns));
    // The user function's answer; without one, Esc and Enter end the browse.
    auto ask = [&](int mode) {
        // Puts the area on the highlighted record, so that the user function reads and changes the
        // row the user sees.
        b.settle();
        if (!udf) return mode == dbedit_mode::Exception ? dbedit_answer::Quit : dbedit_answer::Continue;
        Args args{Value(mode), Value(b.column())};
        Value answer = (*udf)(args);
        // An answer that is not a number counts as going on.
        return answer.is_number() ? static_cast<int>(answer.num()) : dbedit_answer::Continue;
    };
    bool moved = true;
    for (;;) {
        b.draw();
        // The idle call waits until typed-ahead keys are used up, and comes once per run of moves.
        // As moved starts true, the user function also hears from the browser before the first
        // key.
        if (moved && udf && !rt.keyboard().key_waiting()) {
            // Cleared before the call, so that the next pass waits for a key instead of calling
            // again.
            moved = false;
            int answer = ask(b.empty() ? dbedit_mode::Empty : dbedit_mode::Idle);
            if (answer == dbedit_answer::Quit) break;
            if (answer == dbedit_answer::Refresh) b.refresh();
            continue;
        }
        int k = rt.keyboard().wait_honouring_hot_keys(rt.procs().procname(0), rt.line(), "");
        int mode = dbedit_mode::Idle;
        switch (k) {
            case key::Down: mode = b.down(); break;
            case key::Up: mode = b.up(); break;
            case key::PgDn: mode = b.page_down(); break;
            case key::PgUp: mode = b.page_up(); break;
            case key::CtrlPgUp: b.to_top(); break;
            case key::CtrlPgDn: b.to_bottom(); break;
            case key::Left: b.left(); break;
            case key::Right: b.right(); break;
            case key::Home: b.first_column(); break;
            case key::End: b.last_column(); break;
            default: mode = dbedit_mode::Exception;
        }
        // Column moves and the jumps to top and bottom also count as moves here, even when the
        // position stays the same.
        if (mode == dbedit_mode::Idle) {
            moved = true;
            continue;
        }
        // Without a user function, hits at either end go unreported and keys other than Esc and
        // Enter are ignored. With one, those two keys are passed on like the rest and its answer
        // decides.
        if (!udf && mode != dbedit_mode::Exception) continue;
        if (!udf && k != key::Esc && k != key::Enter) continue;
        int answer = ask(mode);
        if (answer == dbedit_answer::Quit) break;
        if (answer == dbedit_answer::Refresh) b.refresh();
    }
    b.settle();
}

void register_dbedit_functions(Procedures& procs) {
    procs.define("DBEDIT", kUnsafe, [](Args& a) {
        // A text or an array of texts, one per column.
        auto nth = [&](std::size_t i, std::size_t k) -> std::string {
            const Value& v = arg(a, i);
            // An array too short, or an element that is not text, gives an empty string; for a
            // heading that means the expression's own text is used. A single text serves all
            // columns.
            if (v.is_array()) return k < v.arr().size() && v.arr()[k].is_text() ? v.arr()[k].text() : std::string();
            return v.is_text() ? v.text() : std::string();
        };
        std::vector<BrowseColumn> cols;
        const Value& list = arg(a, 4);
        // Anything but an array leaves cols empty, which makes the browser show every field.
        if (list.is_array())
            for (std::size_t k = 0; k < list.arr().size(); ++k)
                cols.push_back({list.arr()[k].text(), nth(7, k), nth(6, k)});
        Runtime& r = rt();
        // A missing or non-numeric bottom or right reaches to the screen's last row or column.
        int bottom = a.size() > 2 && a[2].is_number() ? arg_int(a, 2) : kRows - 1;
        int right = a.size() > 3 && a[3].is_number() ? arg_int(a, 3) : kCols - 1;
        dbedit(r, arg_int(a, 0), arg_int(a, 1), bottom, right, std::move(cols), arg(a, 5).text());
        return Value();
    });
}

}  // namespace vk
