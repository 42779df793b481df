#include "ui/getread.h"

#include <optional>

#include "ui/edit/entry_field.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "core/xbase.h"

namespace vk {

namespace {

bool is_character_key(int k) { return k >= 32 && k <= 255 && k != 127; }

const DateForm& dates(Runtime& rt) { return rt.settings().date_form(); }

// The current value of the field's variable; nullopt, after the error was
// raised, when there is none a field can edit.
std::optional<Value> editable_value(Runtime& rt, const std::string& name, const GetAccess& access) {
    Value v;
    if (access) {
        v = access.fetch();
    } else if (!rt.vars().get(name, v)) {
        raise_error(rt, RunError{kUndefError, "undefined identifier", name, {}});
        return std::nullopt;
    }
    switch (v.type()) {
        case Type::Text:
        case Type::Number:
        case Type::Date:
        case Type::Logical: return v;
        default:
            raise_error(rt, RunError{kMiscError, "GET: a value of this type cannot be edited", "GET", {v}});
            return std::nullopt;
    }
}

void show(Runtime& rt, const Get& g, const std::string& text, uint8_t attr) {
    rt.screen().say(g.row, g.col, text, attr);
}

void ring(Runtime& rt) {
    if (rt.settings().on(Setting::Bell)) rt.terminal().bell();
}

// The insert indicator, which only a scoreboard shows.
void show_insert_state(Runtime& rt) {
    if (!rt.settings().on(Setting::Scoreboard)) return;
    rt.screen().say(0, 60, rt.settings().insert_mode ? "Ins" : "   ", rt.colour().standard());
}

// Next ends the READ on the last field; Down stays there.
enum class Move { Stay, Next, Down, Previous, Exit, Abort };

// Why a value may not leave its field ("Range: 1 - 120"), on the top row
// towards the right, where the scoreboard stands, until the next key; what
// it covered comes back then.
class Note {
public:
    void show(Runtime& rt, const std::string& text) {
        take_down(rt);
        col_ = std::max(0, std::min(60, kCols - static_cast<int>(text.size())));
        width_ = std::min(static_cast<int>(text.size()), kCols - col_);
        under_ = rt.screen().save(0, col_, 0, col_ + width_ - 1);
        rt.screen().say(0, col_, text, rt.colour().standard());
    }
    void take_down(Runtime& rt) {
        if (width_ > 0) rt.screen().restore(0, col_, 0, col_ + width_ - 1, under_);
        width_ = 0;
    }

private:
    int col_ = 0, width_ = 0;
    std::string under_;
};

// Edits one field until a key leaves it; a field holding an impossible date
// cannot be left except by Esc.
Move edit(Runtime& rt, const Get& g, EntryField& field, Note& note) {
    for (;;) {
        show(rt, g, field.buffer(), g.enhanced);
        rt.screen().set_cursor(g.row, g.col + field.cursor_column());
        int k = rt.keyboard().wait_honouring_hot_keys(rt.procs().procname(0), rt.line(), g.name);
        note.take_down(rt);
        Move move = Move::Stay;
        switch (k) {
            case key::Left: field.left(); break;
            case key::Right: field.right(); break;
            case key::Home: field.home(); break;
            case key::End: field.end(); break;
            case key::Backspace: field.backspace(); break;
            case key::Del: field.del(); break;
            case 25: field.clear_to_end(); break;  // Ctrl-Y
            case key::Ins:
                rt.settings().insert_mode = !rt.settings().insert_mode;
                show_insert_state(rt);
                break;
            case key::Up: move = Move::Previous; break;
            case key::Down:
            case key::Tab: move = Move::Down; break;
            case key::Enter: move = Move::Next; break;
            case key::PgUp:
            case key::PgDn:
            case key::CtrlEnd: move = Move::Exit; break;  // Ctrl-W
            case key::Esc:
                if (rt.settings().on(Setting::Escape)) return Move::Abort;
                break;
            default:
                if (!is_character_key(k)) break;
                if (field.type(static_cast<unsigned char>(k), rt.settings().insert_mode) ==
                    EntryField::Typed::PastEnd) {
                    ring(rt);
                    if (!rt.settings().on(Setting::Confirm)) move = Move::Next;
                }
        }
        if (move == Move::Stay) continue;
        if (field.value()) return move;
        ring(rt);
    }
}

}  // namespace

namespace {

// SET DELIMITERS ON: the delimiter characters just outside the field, in
// the standard colour; one off the screen's edge is left out.
void show_delimiters(Runtime& rt, const Get& g, int width) {
    const Settings& set = rt.settings();
    if (!set.on(Setting::Delimiters)) return;
    const uint8_t attr = rt.colour().standard();
    if (g.col > 0) rt.screen().put(g.row, g.col - 1, static_cast<unsigned char>(set.delimiters[0]), attr);
    if (g.col + width < kCols) rt.screen().put(g.row, g.col + width, static_cast<unsigned char>(set.delimiters[1]), attr);
}

}  // namespace

Get* GetList::get(Runtime& rt, int row, int col, std::string_view name, std::string_view picture, GetAccess access) {
    std::optional<Value> v = editable_value(rt, std::string(name), access);
    if (!v) return nullptr;
    // SET INTENSITY OFF draws fields in the standard colour, also while edited.
    const bool intense = rt.settings().on(Setting::Intensity);
    const ColourSetting& colour = rt.colour();
    Get g{row, col, std::string(name), std::string(picture),
          intense ? colour.unselected() : colour.standard(), intense ? colour.enhanced() : colour.standard(), {}, {}, {},
          std::move(access)};
    std::string shown = EntryField(*v, picture, dates(rt)).display();
    show(rt, g, shown, g.unselected);
    show_delimiters(rt, g, static_cast<int>(shown.size()));
    gets_.push_back(std::move(g));
    return &gets_.back();
}

namespace {

std::string trimmed_text(const Value& v) {
    std::string t = say_text(v);
    std::size_t first = t.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : t.substr(first);
}

// Whether the value may leave its field: inside its RANGE and meeting its
// VALID. A value out of range is told in the note.
bool acceptable(Runtime& rt, const Get& g, const Value& v, Note& note) {
    if (g.range) {
        const auto& [lo, hi] = *g.range;
        bool below = compare_values(v, lo, true) < 0, above = compare_values(v, hi, true) > 0;
        if (below || above) {
            note.show(rt, "Range: " + trimmed_text(lo) + " - " + trimmed_text(hi));
            return false;
        }
    }
    return !g.valid || g.valid();
}

}  // namespace

bool GetList::read(Runtime& rt) {
    // The list is taken whole, so a READ inside a hot key starts afresh.
    std::vector<Get> gets = std::move(gets_);
    gets_.clear();
    updated_ = false;
    struct Leaving {
        std::string& var;
        ~Leaving() { var.clear(); }
    } leaving{current_var_};
    if (gets.empty()) return false;
    show_insert_state(rt);
    // The field to go to from i in a direction, passing over those whose
    // WHEN does not hold; gets.size() when none is left that way.
    auto enterable = [&](std::size_t i, int step) {
        for (; i < gets.size(); i += static_cast<std::size_t>(step))
            if (!gets[i].when || gets[i].when()) return i;
        return gets.size();
    };
    Note note;
    std::size_t i = enterable(0, 1);
    while (i < gets.size()) {
        const Get& g = gets[i];
        current_var_ = g.name;
        std::optional<Value> v = editable_value(rt, g.name, g.access);
        if (!v) return updated_;
        EntryField field(*v, g.picture, dates(rt));
        Move move;
        for (;;) {
            move = edit(rt, g, field, note);
            if (move == Move::Abort) break;
            if (field.changed()) {
                if (g.access) g.access.store(*field.value());
                else rt.vars().assign(g.name, *field.value());
                updated_ = true;
            }
            if (acceptable(rt, g, *field.value(), note)) break;
            ring(rt);
        }
        if (move == Move::Abort) {
            show(rt, g, EntryField(*v, g.picture, dates(rt)).display(), g.unselected);
            return updated_;
        }
        show(rt, g, field.display(), g.unselected);
        if (move == Move::Exit) break;
        // Up on the first field and Down on the last stay there, unless
        // READEXIT() lets them end the READ.
        const bool read_exit = rt.settings().read_exit;
        if (move == Move::Previous) {
            std::size_t back = i == 0 ? gets.size() : enterable(i - 1, -1);
            if (back < gets.size()) i = back;
            else if (read_exit) break;
            continue;
        }
        std::size_t next = enterable(i + 1, 1);
        if (next == gets.size() && move == Move::Down && !read_exit) continue;
        i = next;
    }
    return updated_;
}

void GET(int row, int col, std::string_view name, std::string_view picture) {
    rt().gets().get(rt(), row, col, name, picture);
}

bool READ() { return rt().gets().read(rt()); }

void CLEAR_GETS() { rt().gets().clear(); }

}  // namespace vk
