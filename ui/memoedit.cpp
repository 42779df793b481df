#include "ui/memoedit.h"

#include <algorithm>
#include <cctype>

#include "ui/edit/document.h"
#include "ui/edit/history.h"
#include "ui/edit/text_lines.h"
#include "ui/edit/window.h"
#include "core/errors.h"
#include "core/runtime.h"

namespace vk {

namespace {

using edit::Document;
using edit::Pos;
using edit::Window;

// Modes of the user function's calls.
enum Mode { kIdle = 0, kKeyUnchanged = 1, kKeyChanged = 2, kStartup = 3 };

// Answers of the user function.
enum Answer {
    kDefault = 0,        // the key's own action
    kToggleInsert = 22,
    kEndKeeping = 23,
    kEndDropping = 27,
    kIgnore = 32,
    kToggleWrap = 34,    // at start-up these two only ask for another start-up call
    kToggleScroll = 35,
};

// Control keys the editor carries out when they come to it (directly, or
// through the user function's answer 0).
constexpr int kCtrlB = 2, kCtrlT = 20, kCtrlY = 25;

enum class Flow { Go, EndKeeping, EndDropping };

// Scoreboard places on row 0; the insert state stands where READ shows it.
constexpr int kInsertCol = 60;  // "Ins"
constexpr int kAbortCol = 40;   // "Abort Edit? (Y/N)"

// The keys the editor carries out itself, without asking the user function:
// characters, Enter, Tab, Backspace, Del and the cursor keys. Ctrl-Right
// and Ctrl-B share a code; only the key from the cursor pad moves.
bool carried_out_by_editor(int k, bool cursor_key) {
    if (k >= 32 && k <= 255) return true;
    switch (k) {
        case key::Enter: case key::Tab: case key::Backspace: case key::Del:
        case key::Up: case key::Down: case key::Left: case key::Right:
        case key::Home: case key::End: case key::PgUp: case key::PgDn:
        case key::CtrlHome: case key::CtrlPgUp: case key::CtrlPgDn: case key::CtrlLeft:
            return true;
        case key::CtrlRight: return cursor_key;
        default: return false;
    }
}

// Which editing key came last, so that a typed word, or a run of
// Backspaces or Dels, is one undo step.
enum class LastEdit { None, Typed, Backspace, Del };

bool word_char(unsigned char c) { return c == '_' || std::isalnum(c) || c >= 128; }

class MemoEditor : public EditSession {
public:
    MemoEditor(Runtime& rt, const MemoeditOptions& o)
        : rt_(rt), o_(o),
          win_(clip_to_screen(o.top, o.left, o.bottom, o.right), o.painter),
          doc_(o.text, o.line_length > 0 ? static_cast<std::size_t>(o.line_length) : win_.width(),
               o.tab_size > 0 ? static_cast<std::size_t>(o.tab_size) : 4),
          has_user_(!o.user_function.empty()) {}

    std::string run();
    std::string text() const { return doc_.text(); }

    // EditSession: what the user function may ask of this editor.
    const edit::TextLines& lines() const override { return doc_.lines(); }
    edit::TextLines take_lines() { return doc_.take_lines(); }
    Pos cursor() const override { return doc_.cursor(); }
    void go_to(Pos p) override { doc_.set_cursor(p); }
    void jump_to(Pos p, std::size_t above) override;
    void mark(Pos at, std::size_t length) override { win_.mark(at, length); }
    void replace(Pos at, std::size_t length, std::string_view with) override;
    bool undo() override { return o_.history && o_.editable && o_.history->undo(doc_); }
    bool redo() override { return o_.history && o_.editable && o_.history->redo(doc_); }
    void begin_step() override {
        if (o_.history) o_.history->begin_group();
    }
    void end_step() override {
        if (o_.history) o_.history->end_group();
    }
    // Asked for by the user function: in the colours the window was drawn
    // in before the call, not the function's own.
    void redraw() override { show_in(win_.attr(), win_.mark_attr()); }
    EditPosition position() const {
        Pos c = doc_.cursor();
        return EditPosition{static_cast<int>(c.line) + 1, static_cast<int>(c.col),
                            win_.screen_row(c) - win_.area().top, win_.screen_col(c)};
    }

private:
    // Draws the window in the current colour.
    void show();
    void show_in(uint8_t attr, uint8_t mark_attr);
    bool insert() const { return rt_.settings().insert_mode; }
    bool scoreboard() const { return rt_.settings().on(Setting::Scoreboard); }
    bool view_only() const { return !o_.editable && !has_user_; }
    void place_at_start();
    int call_user(int mode);
    Flow answer(int a, int k);
    Flow editor_key(int k, bool cursor_key);
    Flow own_action(int k);
    Flow view_key(int k);
    std::size_t longest_line() const;
    void toggle_insert();
    void show_insert_state();
    bool abort_confirmed();
    // Carries out an editing operation, recording it as an undo step.
    template <class Op>
    void edit(LastEdit kind, unsigned char typed, Op op);
    void queued_keys_after_call(std::size_t pending_before);
    void queued_key_done();

    Runtime& rt_;
    const MemoeditOptions& o_;
    Window win_;
    Document doc_;
    bool has_user_;
    LastEdit last_edit_ = LastEdit::None;      // by this key
    LastEdit previous_edit_ = LastEdit::None;  // by the key before
    unsigned char last_typed_ = 0;
    std::size_t queued_left_ = 0;  // keys of a text the user function queued
    bool queued_group_ = false;    // they are being typed as one step
};

template <class Op>
void MemoEditor::edit(LastEdit kind, unsigned char typed, Op op) {
    edit::History* h = o_.history;
    if (!h) {
        op();
        return;
    }
    bool extend = kind != LastEdit::None && kind == previous_edit_;
    if (kind == LastEdit::Typed) extend = extend && !(word_char(typed) && !word_char(last_typed_));
    auto [first, last] = doc_.reach();
    edit::Capture capture(doc_.lines(), first, last, doc_.cursor());
    op();
    edit::Change change;
    if (capture.finish(doc_.lines(), change)) h->record(std::move(change), capture.cursor_before(), doc_.cursor(), extend);
    last_edit_ = kind;
    last_typed_ = typed;
}

void MemoEditor::replace(Pos at, std::size_t length, std::string_view with) {
    if (!o_.editable) return;
    Pos keep = doc_.cursor();
    doc_.set_cursor(at);
    edit(LastEdit::None, 0, [&] { doc_.replace(at, length, with); });
    doc_.set_cursor(keep);
}

// A text the user function queued (a paste, a look-up's syntax, a file) is
// typed key by key; all it does is one undo step.
void MemoEditor::queued_keys_after_call(std::size_t pending_before) {
    std::size_t pending = rt_.keyboard().pending();
    if (!o_.history || pending == 0 || (pending == pending_before && queued_group_)) return;
    o_.history->end_group();
    o_.history->begin_group();
    queued_left_ = pending;
    queued_group_ = true;
}

// After each key: the step of a queued text ends with its last key.
void MemoEditor::queued_key_done() {
    if (!queued_group_ || queued_left_ > 0) return;
    o_.history->end_group();
    queued_group_ = false;
    last_edit_ = LastEdit::None;
}

void MemoEditor::place_at_start() {
    std::size_t count = doc_.line_count();
    Pos p;
    if (o_.start_line > static_cast<int>(count))
        p = Pos{count - 1, 0};
    else
        p = Pos{static_cast<std::size_t>(std::max(o_.start_line, 1) - 1),
                static_cast<std::size_t>(std::max(o_.start_col, 0))};
    auto held = [](int v, std::size_t most) { return std::min(static_cast<std::size_t>(std::max(v, 0)), most); };
    std::size_t row = held(o_.window_row, win_.height() - 1);
    std::size_t col = std::min(held(o_.window_col, win_.width() - 1), p.col);
    win_.scroll_to(p.line - std::min(row, p.line), p.col - col);
    if (view_only()) p = Pos{win_.top(), win_.left()};
    doc_.set_cursor(p);
}

void MemoEditor::jump_to(Pos p, std::size_t above) {
    doc_.set_cursor(p);
    Pos c = doc_.cursor();  // held to the text
    std::size_t rows = win_.height();
    above = std::min({above, c.line, rows > 1 ? rows - 2 : 0});
    bool seen = c.line >= win_.top() + above && c.line + 1 < win_.top() + rows;
    if (!seen) win_.scroll_to(c.line - above, win_.left());
}

void MemoEditor::show() { show_in(rt_.colour().standard(), rt_.colour().enhanced()); }

void MemoEditor::show_in(uint8_t attr, uint8_t mark_attr) {
    Pos c = doc_.cursor();
    win_.follow(c);
    win_.draw(rt_.screen(), doc_, attr, mark_attr);
    rt_.screen().set_cursor(win_.screen_row(c), win_.screen_col(c));
}

int MemoEditor::call_user(int mode) {
    show();
    const Procedure* found = rt_.procs().find(o_.user_function);
    if (!found) return kDefault;
    Procedure call = *found;  // a copy: the function may define procedures
    const Rect& a = win_.area();
    std::string under = rt_.screen().save(a.top, a.left, a.bottom, a.right);
    Pos c = doc_.cursor();
    Args args{Value(mode), Value(c.line + 1), Value(c.col)};
    std::size_t pending = rt_.keyboard().pending();
    EditSession* outer = rt_.editing();
    rt_.set_editing(this);
    Value result;
    try {
        result = call(args);
    } catch (...) {
        rt_.set_editing(outer);
        throw;
    }
    rt_.set_editing(outer);
    queued_keys_after_call(pending);
    // Whatever the function drew over the window (a dialog, another editor)
    // is painted over again.
    if (rt_.screen().save(a.top, a.left, a.bottom, a.right) != under) win_.invalidate();
    return result.is_number() ? whole_int(result.num()) : kDefault;
}

Flow MemoEditor::answer(int a, int k) {
    switch (a) {
        case kDefault: return own_action(k);
        case kToggleInsert: toggle_insert(); return Flow::Go;
        case kEndKeeping: return Flow::EndKeeping;
        case kEndDropping: return Flow::EndDropping;
        case kIgnore:
        default: return Flow::Go;  // any other answer drops the key too
    }
}

Flow MemoEditor::editor_key(int k, bool cursor_key) {
    bool edit = o_.editable;
    std::size_t page = win_.height();
    Pos before = doc_.cursor();
    if (k >= 32 && k <= 255) {
        auto ch = static_cast<unsigned char>(k);
        if (edit) this->edit(LastEdit::Typed, ch, [&] { doc_.type(ch, insert()); });
        return Flow::Go;
    }
    switch (k) {
        case key::Enter:
            if (edit) this->edit(LastEdit::None, 0, [&] { doc_.enter(insert()); });
            else doc_.down(), doc_.home();
            break;
        case key::Tab:
            if (edit && insert()) this->edit(LastEdit::None, 0, [&] { doc_.tab(true); });
            else doc_.tab(false);
            break;
        case key::Backspace:
            if (edit) this->edit(LastEdit::Backspace, 0, [&] { doc_.backspace(); });
            else doc_.left();
            break;
        case key::Del:
            if (edit) this->edit(LastEdit::Del, 0, [&] { doc_.del(); });
            break;
        case key::Up: doc_.up(); break;
        case key::Down: doc_.down(); break;
        case key::Left: doc_.left(); break;
        case key::Right: doc_.right(); break;
        case key::Home: doc_.home(); break;
        case key::End: doc_.end(); break;
        case key::PgUp:
            doc_.lines_up(page);
            win_.scroll_to(win_.top() - std::min(win_.top(), before.line - doc_.cursor().line), win_.left());
            break;
        case key::PgDn:
            doc_.lines_down(page);
            win_.scroll_to(win_.top() + (doc_.cursor().line - before.line), win_.left());
            break;
        case key::CtrlHome: doc_.set_cursor(Pos{win_.top(), win_.left()}); break;
        case key::CtrlPgUp: doc_.text_start(); break;
        case key::CtrlPgDn: doc_.text_end(); break;
        case key::CtrlLeft: doc_.word_left(); break;
        case key::CtrlRight:
            if (cursor_key) doc_.word_right();
            break;
        default: break;
    }
    return Flow::Go;
}

// The actions of the keys that go to the user function first.
Flow MemoEditor::own_action(int k) {
    switch (k) {
        case key::Ins: toggle_insert(); break;
        case key::CtrlEnd: return Flow::EndKeeping;  // Ctrl-W
        case key::Esc: return abort_confirmed() ? Flow::EndDropping : Flow::Go;
        case kCtrlY:
            if (o_.editable) edit(LastEdit::None, 0, [&] { doc_.delete_line(); });
            break;
        case kCtrlT:
            if (o_.editable) edit(LastEdit::None, 0, [&] { doc_.delete_word_right(); });
            break;
        case kCtrlB:
            if (o_.editable) edit(LastEdit::None, 0, [&] { doc_.reformat(); });
            break;
        default: break;  // no action of its own: dropped
    }
    return Flow::Go;
}

// Viewing only: the cursor keys move the text under the window.
Flow MemoEditor::view_key(int k) {
    std::size_t top = win_.top(), left = win_.left(), page = win_.height();
    std::size_t count = doc_.line_count();
    std::size_t last_top = count > page ? count - page : 0;
    switch (k) {
        case key::Esc:
        case key::CtrlEnd: return Flow::EndDropping;
        case key::Up: top -= std::min<std::size_t>(top, 1); break;
        case key::Down: top = std::min(top + 1, last_top); break;
        case key::PgUp: top -= std::min(top, page); break;
        case key::PgDn: top = std::min(top + page, last_top); break;
        case key::CtrlPgUp: case key::CtrlHome: top = 0, left = 0; break;
        case key::CtrlPgDn: top = last_top; break;
        case key::Left: left -= std::min<std::size_t>(left, 1); break;
        case key::Right:
            if (left + win_.width() < longest_line()) ++left;
            break;
        case key::Home: left = 0; break;
        default: break;
    }
    win_.scroll_to(top, left);
    doc_.set_cursor(Pos{top, left});
    return Flow::Go;
}

std::size_t MemoEditor::longest_line() const {
    std::size_t most = 0;
    for (const edit::Line& l : doc_.lines()) most = std::max(most, l.text.size());
    return most;
}

void MemoEditor::toggle_insert() {
    rt_.settings().insert_mode = !insert();
    show_insert_state();
}

void MemoEditor::show_insert_state() {
    if (scoreboard() && o_.editable) rt_.screen().say(0, kInsertCol, insert() ? "Ins" : "   ", rt_.colour().standard());
}

// Esc after a change, with the scoreboard on, asks first.
bool MemoEditor::abort_confirmed() {
    if (!doc_.changed() || !scoreboard()) return true;
    Screen& s = rt_.screen();
    std::string under = s.save(0, 0, 0, kCols - 1);
    s.say(0, kAbortCol, "Abort Edit? (Y/N)", rt_.colour().standard());
    int k = rt_.keyboard().inkey_wait();
    s.restore(0, 0, 0, kCols - 1, under);
    return k == 'Y' || k == 'y';
}

std::string MemoEditor::run() {
    if (win_.area().empty()) return o_.text;
    if (has_user_ && !rt_.procs().has(o_.user_function)) {
        raise_error(rt_, RunError{kUndefError, "undefined function (" + o_.user_function + ")", "MEMOEDIT"});
        has_user_ = false;
    }
    place_at_start();
    show();
    if (o_.display_only) return o_.text;
    if (o_.history) o_.history->resume(doc_.lines());
    if (has_user_) {
        for (;;) {
            int a = call_user(kStartup);
            if (a == kToggleInsert) toggle_insert();
            if (a != kToggleInsert && a != kToggleWrap && a != kToggleScroll) break;
        }
    }
    // Only now: the start-up calls may have switched the scoreboard off.
    show_insert_state();
    // The idle call comes once the editor has started and after each key
    // it carried out itself, when no further key is waiting.
    bool idle_due = true;
    Keyboard& kb = rt_.keyboard();
    for (;;) {
        show();
        if (has_user_ && idle_due && !kb.key_waiting()) {
            call_user(kIdle);
            show();
        }
        idle_due = false;
        int k = kb.wait_honouring_hot_keys("MEMOEDIT", rt_.line(), "", o_.editable);
        bool cursor_key = kb.last_was_cursor_key();
        win_.unmark();  // a highlight lasts until the next key
        if (queued_left_ > 0) --queued_left_;
        previous_edit_ = last_edit_;
        last_edit_ = LastEdit::None;
        Flow f;
        if (kb.last_was_literal() && k < 32) {
            // A control character of a text typed as it stands is a
            // character of the text, never the key of its code.
            doc_.type(static_cast<unsigned char>(k), insert());
            idle_due = true;
            continue;
        }
        if (view_only()) {
            f = view_key(k);
        } else if (carried_out_by_editor(k, cursor_key)) {
            f = editor_key(k, cursor_key);
            idle_due = true;
        } else if (has_user_) {
            f = answer(call_user(doc_.changed() ? kKeyChanged : kKeyUnchanged), k);
            idle_due = o_.idle_after_every_key;
        } else {
            f = own_action(k);
        }
        queued_key_done();
        if (f == Flow::EndKeeping) return doc_.text();
        if (f == Flow::EndDropping) return o_.text;
    }
}

int number_or(const Args& a, std::size_t i, int fallback) {
    return arg(a, i).is_number() ? arg_int(a, i) : fallback;
}

}  // namespace

EditSession* active_edit_session() { return rt().editing(); }

std::string memoedit(const MemoeditOptions& options) {
    MemoEditor editor(rt(), options);
    // However the run ends, the history knows the text it ended with.
    struct Leave {
        MemoEditor& e;
        edit::History* h;
        ~Leave() {
            if (h) h->leave(e.take_lines());
        }
    } leave{editor, options.history};
    // An error broken off, or the end of the program, passing through the
    // editor takes its text along, so that the caller can keep what was
    // typed; an outer editor's text replaces an inner one's on the way out.
    try {
        return editor.run();
    } catch (BreakSignal& b) {
        b.edit_text = editor.text();
        b.edit_position = editor.position();
        throw;
    } catch (QuitSignal& q) {
        q.edit_text = editor.text();
        q.edit_position = editor.position();
        throw;
    }
}

std::string MEMOEDIT(std::string_view text, int top, int left, int bottom, int right, bool editable,
                     std::string_view user_function, int line_length, int tab_size, int start_line,
                     int start_col, int window_row, int window_col) {
    MemoeditOptions o;
    o.text = std::string(text);
    o.top = top, o.left = left, o.bottom = bottom, o.right = right;
    o.editable = editable;
    o.user_function = std::string(user_function);
    o.line_length = line_length;
    o.tab_size = tab_size;
    o.start_line = start_line, o.start_col = start_col;
    o.window_row = window_row, o.window_col = window_col;
    return memoedit(o);
}

MemoeditOptions memoedit_options(const Args& a) {
    MemoeditOptions o;
    o.text = arg(a, 0).text();
    o.top = number_or(a, 1, o.top);
    o.left = number_or(a, 2, o.left);
    o.bottom = number_or(a, 3, o.bottom);
    o.right = number_or(a, 4, o.right);
    if (arg(a, 5).is_logical()) o.editable = arg(a, 5).logical();
    const Value& uf = arg(a, 6);
    if (uf.is_text()) o.user_function = uf.text();
    o.display_only = uf.is_logical() && !uf.logical();
    o.line_length = number_or(a, 7, o.line_length);
    o.tab_size = number_or(a, 8, o.tab_size);
    o.start_line = number_or(a, 9, o.start_line);
    o.start_col = number_or(a, 10, o.start_col);
    o.window_row = number_or(a, 11, o.window_row);
    o.window_col = number_or(a, 12, o.window_col);
    return o;
}

void register_memoedit_functions(Procedures& procs) {
    procs.define("MEMOEDIT", kUnsafe, [](Args& a) { return Value(memoedit(memoedit_options(a))); });
}

}  // namespace vk
