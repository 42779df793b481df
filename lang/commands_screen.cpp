// The full screen: @ ... SAY / GET / PROMPT / CLEAR / TO / BOX, READ,
// CLEAR, MENU TO, SAVE and RESTORE SCREEN, KEYBOARD, and the SET commands
// of the screen and the keyboard.
#include "formats/transform.h"
#include "formats/textfns.h"
#include "lang/clauses.h"
#include "lang/commands.h"
#include "core/errors.h"
#include "ui/getread.h"
#include "ui/menu.h"
#include "core/output.h"
#include "core/xbase.h"
#include "tables/workarea.h"

namespace vk::lang {

namespace {

// The cast cuts toward zero, so a coordinate of 5.9 gives 5 and -0.5 gives 0. The expression is
// evaluated anew at every call, which is why callers that need a coordinate twice keep it in a
// local.
int int_of(Runtime& rt, const Expression& e) { return static_cast<int>(e.eval(rt).num()); }

// The colour a SAY or GET is drawn in for the while, then the old one back.
class ColourFor {
public:
    // Without a colour clause the object stays inactive and neither constructor nor destructor
    // touches the current colour. With one, the old colour is saved before the new one is
    // evaluated and set; if that evaluation throws, set() has not run yet and there is nothing to
    // put back.
    ColourFor(Runtime& rt, const Expression& colour) : rt_(rt), active_(colour.ok()) {
        if (!active_) return;
        saved_ = rt.colour().text();
        rt.colour().set(colour.eval(rt).text());
    }
    // Restoring in the destructor covers early returns and exceptions alike, such as the return in
    // get() when no field was placed.
    ~ColourFor() {
        if (active_) rt_.colour().set(saved_);
    }
    // A copy would restore the saved colour a second time, perhaps after another colour had been
    // set.
    ColourFor(const ColourFor&) = delete;
    ColourFor& operator=(const ColourFor&) = delete;

private:
    Runtime& rt_;
    bool active_;
    std::string saved_;
};

// Clauses that were not written stay default Expressions, and ok() tells them apart when the
// statement runs.
struct SayClause {
    Expression value, picture, colour;
};

struct GetClause {
    std::string name;
    Expression picture, valid, when, range_lo, range_hi, colour;
    // For a LOCAL or STATIC: a block that gives the value, or with an
    // argument sets it; made where the GET runs, so it keeps that frame.
    Expression access;
};

// GET of a name no memory variable lookup reaches: a LOCAL or a STATIC.
bool slot_name(Parse& p, const std::string& name) {
    // The lookup is made at parse time with the name in upper case. With no scope, or a name
    // declared in some other way, the answer is false and the GET goes by name at run time.
    const NameSlot* s = p.scope() ? p.scope()->find(upper(name)) : nullptr;
    return s && s->declared == NameSlot::Declared::Slot;
}

// For nAge this builds {|v_| IIF(v_ == NIL, nAge, nAge := v_)}. Called without an argument, v_ is
// NIL and the block returns the value; called with one, it assigns it. NIL itself can therefore
// not be stored through the block. The parser's scope is passed on so that the name resolves to
// the slot.
Expression access_block(Parse& p, const std::string& name) {
    return Expression::parse("{|v_| IIF(v_ == NIL, " + name + ", " + name + " := v_)}", p.scope());
}

// The block is evaluated once, here, and both accessors hold that same value. An absent expression
// gives an empty GetAccess, which leaves the field to be reached by its name.
GetAccess access_of(Runtime& rt, const Expression& e) {
    if (!e.ok()) return {};
    Value block = e.eval(rt);
    return GetAccess{[&rt, block] { return eval_block(rt, block, Args{}); },
                     [&rt, block](const Value& v) { eval_block(rt, block, Args{v}); }};
}

// The colour is set first and lasts until the function returns, so functions called from the value
// or the picture already run under it. With a picture the value goes through transform() and the
// date form of the settings, otherwise through say_text().
void say(Runtime& rt, int r, int c, const SayClause& s) {
    ColourFor colour(rt, s.colour);
    Value v = s.value.eval(rt);
    std::string text = s.picture.ok() ? transform(v, s.picture.eval(rt).text(), rt.settings().date_form())
                                      : say_text(v);
    say_routed(rt, r, c, text);
}

// Places the field first and hangs the remaining clauses on it afterwards. The colour clause is in
// force for the whole function, including the evaluation of the picture and the RANGE bounds.
void get(Runtime& rt, int r, int c, const GetClause& g) {
    ColourFor colour(rt, g.colour);
    Get* placed = rt.gets().get(rt, r, c, g.name, g.picture.ok() ? g.picture.eval(rt).text() : std::string(),
                                access_of(rt, g.access));
    if (!placed) return;
    // VALID and WHEN are evaluated each time the field calls them, and they refer to the
    // expressions inside g instead of copying them. The GetClause belongs to the parsed statement,
    // so that statement has to outlive the field it placed. The RANGE bounds differ: they are
    // evaluated once, now, and stored as values.
    if (g.valid.ok()) placed->valid = [&rt, &e = g.valid] { return e.eval(rt).logical(); };
    if (g.when.ok()) placed->when = [&rt, &e = g.when] { return e.eval(rt).logical(); };
    if (g.range_lo.ok()) placed->range = std::pair{g.range_lo.eval(rt), g.range_hi.eval(rt)};
}

// The clauses after SAY value / GET name, in any order.
void say_clauses(Parse& p, SayClause& s) {
    // The loop ends at the first word that is no SAY clause, and leaves it in place for parse_at,
    // which then tries GET. A clause given twice keeps its last expression.
    for (;;) {
        if (p.word("PICTURE")) s.picture = p.expression();
        else if (p.word("COLOR")) s.colour = p.expression();
        else return;
    }
}

void get_clauses(Parse& p, GetClause& g) {
    for (;;) {
        if (p.word("PICTURE")) g.picture = p.expression();
        else if (p.word("VALID")) g.valid = p.expression();
        else if (p.word("WHEN")) g.when = p.expression();
        else if (p.word("COLOR")) g.colour = p.expression();
        else if (p.word("RANGE")) {
            // Both bounds are required, so a set range_lo implies a parsed range_hi; get() relies
            // on this and tests the lower one alone.
            g.range_lo = p.expression();
            if (!p.symbol(",")) p.error("expected ',' between the bounds of RANGE");
            g.range_hi = p.expression();
        } else return;
    }
}

// @ r, c SAY ... [GET ...] | GET ... | PROMPT ... | CLEAR [TO b, r] |
// TO b, r [DOUBLE] | @ t, l, b, r BOX frame | @ r, c alone (clears to the
// end of the row).
StatementPtr parse_at(Parse& p) {
    // The number of leading coordinates picks the form: four can only be BOX, two lead to all the
    // others, and any other count is an error.
    std::vector<Expression> at = p.expression_list();
    if (at.size() == 4) {
        if (!p.word("BOX")) p.error("expected BOX");
        Expression frame = p.expression();
        expect_end(p);
        return simple([at = std::move(at), frame = std::move(frame)](Exec& ex) {
            Runtime& rt = ex.rt();
            BOX(int_of(rt, at[0]), int_of(rt, at[1]), int_of(rt, at[2]), int_of(rt, at[3]), frame.eval(rt).text());
            return Flow::Next;
        });
    }
    if (at.size() != 2) {
        p.error("expected row, column");
        return nullptr;
    }
    // A bare @ r, c and CLEAR share this branch. CLEAR has to be tried before the plain TO below,
    // since CLEAR may be followed by a TO of its own.
    if (p.at_end() || p.word("CLEAR")) {
        Expression bottom, right;
        if (p.word("TO")) {
            bottom = p.expression();
            if (!p.symbol(",")) p.error("expected ','");
            right = p.expression();
        }
        expect_end(p);
        return simple([at = std::move(at), bottom = std::move(bottom), right = std::move(right)](Exec& ex) {
            Runtime& rt = ex.rt();
            int r = int_of(rt, at[0]), c = int_of(rt, at[1]);
            // Without a corner the area is one row high: @ 5,10 clears row 5 from column 10 to
            // kCols - 1.
            if (bottom.ok()) CLEAR_TO(r, c, int_of(rt, bottom), int_of(rt, right));
            else CLEAR_TO(r, c, r, kCols - 1);
            // The cursor is put at the top left corner after the clearing, so output that follows
            // starts there.
            SETPOS(r, c);
            return Flow::Next;
        });
    }
    if (p.word("TO")) {
        Expression bottom = p.expression(), right;
        if (!p.symbol(",")) p.error("expected ','");
        right = p.expression();
        bool dbl = p.word("DOUBLE");
        expect_end(p);
        return simple([at = std::move(at), bottom = std::move(bottom), right = std::move(right), dbl](Exec& ex) {
            Runtime& rt = ex.rt();
            FRAME(int_of(rt, at[0]), int_of(rt, at[1]), int_of(rt, bottom), int_of(rt, right), dbl);
            return Flow::Next;
        });
    }
    // The message is optional and goes to the prompt list as an empty text when it is missing.
    if (p.word("PROMPT")) {
        Expression text = p.expression(), message;
        if (p.word("MESSAGE")) message = p.expression();
        expect_end(p);
        return simple([at = std::move(at), text = std::move(text), message = std::move(message)](Exec& ex) {
            Runtime& rt = ex.rt();
            rt.prompts().prompt(rt, int_of(rt, at[0]), int_of(rt, at[1]), text.eval(rt).text(),
                                message.ok() ? message.eval(rt).text() : std::string());
            return Flow::Next;
        });
    }
    // The two parts are optional separately, which lets one statement hold SAY, GET or both. SAY
    // is looked for first, so the order GET ... SAY ends in an error at expect_end.
    std::optional<SayClause> say_part;
    std::optional<GetClause> get_part;
    if (p.word("SAY")) {
        say_part.emplace();
        say_part->value = p.expression();
        say_clauses(p, *say_part);
    }
    if (p.word("GET")) {
        get_part.emplace();
        get_part->name = p.name();
        // A name with -> keeps its alias in the text, as in CUST->NAME, and is not looked up among
        // the slots. A plain name that is a LOCAL or STATIC gets an access block, because the run
        // time could not find it by name.
        if (p.symbol("->")) get_part->name += "->" + p.name();
        else if (slot_name(p, get_part->name)) get_part->access = access_block(p, get_part->name);
        get_clauses(p, *get_part);
    }
    if (!say_part && !get_part) p.error("expected SAY, GET, PROMPT, CLEAR, TO or BOX");
    expect_end(p);
    return simple([at = std::move(at), say_part = std::move(say_part), get_part = std::move(get_part)](Exec& ex) {
        Runtime& rt = ex.rt();
        // The coordinates are evaluated once, before the SAY. With both parts present the GET
        // ignores them and takes the cursor's place instead: a SAY that leaves the cursor at
        // column 14 puts the field at column 15.
        int r = int_of(rt, at[0]), c = int_of(rt, at[1]);
        if (say_part) {
            say(rt, r, c, *say_part);
            // GET follows the SAY's text, one column on.
            c = rt.screen().col() + 1;
            r = rt.screen().row();
        }
        if (get_part) get(rt, r, c, *get_part);
        return Flow::Next;
    });
}

StatementPtr parse_read(Parse& p) {
    bool save = p.word("SAVE");
    expect_end(p);
    return simple([save](Exec& ex) {
        Runtime& rt = ex.rt();
        if (!save) {
            rt.gets().read(rt);
            return Flow::Next;
        }
        // READ SAVE keeps the fields for another READ.
        GetList kept = rt.gets();
        rt.gets().read(rt);
        bool updated = rt.gets().updated();
        rt.gets() = kept;
        (void)updated;
        return Flow::Next;
    });
}

// CLEAR | CLEAR SCREEN | CLEAR GETS | CLEAR TYPEAHEAD | CLEAR ALL
StatementPtr parse_clear(Parse& p) {
    // Screen is the default, so a bare CLEAR, CLEAR SCREEN and CLS end up in the same case. The
    // word SCREEN is merely consumed if it is there.
    enum { Screen, Gets, Typeahead, All } what = Screen;
    if (p.word("GETS")) what = Gets;
    else if (p.word("TYPEAHEAD")) what = Typeahead;
    else if (p.word("ALL")) what = All;
    else p.word("SCREEN");
    expect_end(p);
    return simple([what](Exec& ex) {
        Runtime& rt = ex.rt();
        switch (what) {
            case Gets: rt.gets().clear(); break;
            // This is the call the KEYBOARD statement makes, with an empty text.
            case Typeahead: rt.keyboard().keyboard(""); break;
            // The pending fields are dropped before the variables, since the fields refer to
            // variables by name.
            case All:
                rt.areas().close_all();
                rt.gets().clear();
                rt.vars().clear_all();
                break;
            case Screen:
                CLEAR();
                // Clearing the screen also drops the pending fields, so a READ after it does not
                // return to fields that are no longer drawn.
                rt.gets().clear();
                break;
        }
        return Flow::Next;
    });
}

// The variable is handed over as a plain name and not as a parsed target, unlike the one of SAVE
// SCREEN TO.
StatementPtr parse_menu(Parse& p) {
    if (!p.word("TO")) p.error("expected TO");
    std::string name = p.name();
    expect_end(p);
    return simple([name](Exec&) {
        MENU_TO(name);
        return Flow::Next;
    });
}

// SAVE SCREEN [TO v] / RESTORE SCREEN [FROM v]
StatementPtr parse_save_screen(Parse& p) {
    Expression to;
    if (p.word("TO")) to = p.target();
    expect_end(p);
    return simple([to = std::move(to)](Exec& ex) {
        Runtime& rt = ex.rt();
        // The image covers the whole screen, corners included: rows 0 to kRows - 1 and columns 0
        // to kCols - 1. Without TO it goes to the run time's one saved screen and replaces the
        // image held there.
        std::string image = SAVESCREEN(0, 0, kRows - 1, kCols - 1);
        if (to.ok()) to.assign(rt, Value(image));
        else rt.saved_screen() = image;
        return Flow::Next;
    });
}

StatementPtr parse_restore_screen(Parse& p) {
    Expression from;
    // FROM takes any expression that gives the image as text, not just a variable. The rectangle
    // must match the one SAVE SCREEN used, because the image is laid out for that size.
    if (p.word("FROM")) from = p.expression();
    expect_end(p);
    return simple([from = std::move(from)](Exec& ex) {
        Runtime& rt = ex.rt();
        RESTSCREEN(0, 0, kRows - 1, kCols - 1, from.ok() ? from.eval(rt).text() : rt.saved_screen());
        return Flow::Next;
    });
}

StatementPtr parse_keyboard(Parse& p) {
    Expression text = p.expression();
    expect_end(p);
    return simple([text = std::move(text)](Exec& ex) {
        ex.rt().keyboard().keyboard(text.eval(ex.rt()).text());
        return Flow::Next;
    });
}

StatementPtr parse_set_color(Parse& p) {
    Expression colour;
    if (p.word("TO") && !p.at_end()) {
        std::string_view rest = p.rest();
        std::string t = alltrim(rest);
        // An opening parenthesis, a quote or & marks an expression. Anything else is literal, so
        // in SET COLOR TO cMain the word cMain is the colour text and no variable is read. The
        // literal is wrapped in quotes and parsed, which leaves one kind of Expression for the run
        // time; skip_rest() then moves past it, or expect_end would reject it.
        if (!t.empty() && (t[0] == '(' || t[0] == '"' || t[0] == '\'' || t[0] == '&'))
            colour = p.expression();
        else {
            // SET COLOR TO W+/B, N/W: the colours as written.
            colour = Expression::parse("\"" + t + "\"");
            p.skip_rest();
        }
    }
    expect_end(p);
    return simple([colour = std::move(colour)](Exec& ex) {
        ex.rt().colour().set(colour.ok() ? colour.eval(ex.rt()).text() : std::string());
        return Flow::Next;
    });
}

// SET KEY n TO [procedure]
StatementPtr parse_set_key(Parse& p) {
    Expression code = p.expression();
    std::string proc;
    // Without TO or without a name, proc stays empty and set_key() receives an empty name for that
    // key. A name is put in upper case when the statement runs.
    if (p.word("TO") && !p.at_end()) proc = p.name();
    expect_end(p);
    return simple([code = std::move(code), proc](Exec& ex) {
        ex.rt().keyboard().set_key(int_of(ex.rt(), code), upper(proc));
        return Flow::Next;
    });
}

// SET MESSAGE TO [row [CENTER]]
StatementPtr parse_set_message(Parse& p) {
    Expression row;
    bool center = false;
    if (p.word("TO") && !p.at_end()) {
        row = p.expression();
        center = p.word("CENTER") || p.word("CENTRE");
    }
    expect_end(p);
    return simple([row = std::move(row), center](Exec& ex) {
        // Both values are written every time: SET MESSAGE TO alone gives row 0 and also turns
        // centring off.
        ex.rt().settings().message_row = row.ok() ? int_of(ex.rt(), row) : 0;
        ex.rt().settings().message_center = center;
        return Flow::Next;
    });
}

// SET DELIMITERS ON | OFF; SET DELIMITERS TO "lr" | DEFAULT: the two
// characters drawn around each entry field (one character stands on both
// sides; DEFAULT, nothing or an empty text is "::").
StatementPtr parse_set_delimiters(Parse& p) {
    // TO is consumed if present; when it is not, the cursor has not moved and the ON or OFF is
    // still there for the switch parser.
    if (!p.word("TO")) return parse_switch<Setting::Delimiters>(p);
    Expression chars;
    if (!p.word("DEFAULT") && !p.at_end()) chars = p.expression();
    expect_end(p);
    return simple([chars = std::move(chars)](Exec& ex) {
        std::string text = chars.ok() ? chars.eval(ex.rt()).text() : std::string();
        // After these steps the setting has exactly two characters: an empty text becomes "::",
        // "|" becomes "||", and "[]x" is cut to "[]".
        if (text.empty()) text = "::";
        if (text.size() == 1) text += text;
        ex.rt().settings().delimiters = text.substr(0, 2);
        return Flow::Next;
    });
}

// SET FUNCTION n TO text: the function key types the text.
StatementPtr parse_set_function(Parse& p) {
    Expression n = p.expression();
    if (!p.word("TO")) p.error("expected TO");
    Expression text;
    if (!p.at_end()) text = p.expression();
    expect_end(p);
    return simple([n = std::move(n), text = std::move(text)](Exec& ex) {
        Runtime& rt = ex.rt();
        // The number is cut to an int first, and the error below reports that int. Whether it
        // names a usable key is decided by set_function(), whose false becomes an argument error.
        int number = int_of(rt, n);
        if (!rt.keyboard().set_function(number, text.ok() ? text.eval(rt).text() : std::string()))
            raise_error(rt, RunError{kMiscError, "argument error", "SET FUNCTION", {Value(number)}});
        return Flow::Next;
    });
}

}  // namespace

// Spellings that mean the same share a parser, as CLEAR and CLS or COLOR and COLOUR do, so a
// change to one affects both. Plain ON and OFF switches need no function of their own and use
// parse_switch with their Setting.
void register_screen_statements(CommandTable& t) {
    t.add("@", parse_at);
    t.add("READ", parse_read);
    t.add("CLEAR", parse_clear);
    t.add("CLS", parse_clear);
    t.add("MENU", parse_menu);
    t.add("SAVE SCREEN", parse_save_screen);
    t.add("RESTORE SCREEN", parse_restore_screen);
    t.add("KEYBOARD", parse_keyboard);
    t.add("SET COLOR", parse_set_color);
    t.add("SET COLOUR", parse_set_color);
    t.add("SET KEY", parse_set_key);
    t.add("SET FUNCTION", parse_set_function);
    t.add("SET MESSAGE", parse_set_message);
    t.add("SET CURSOR", parse_switch<Setting::Cursor>);
    t.add("SET SCOREBOARD", parse_switch<Setting::Scoreboard>);
    t.add("SET CONFIRM", parse_switch<Setting::Confirm>);
    t.add("SET INTENSITY", parse_switch<Setting::Intensity>);
    t.add("SET DELIMITERS", parse_set_delimiters);
    t.add("SET WRAP", parse_switch<Setting::Wrap>);
    t.add("SET ESCAPE", parse_switch<Setting::Escape>);
    t.add("SET BELL", parse_switch<Setting::Bell>);
}

}  // namespace vk::lang
