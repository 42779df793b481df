/*
 * Lets programs write to the screen or printer, draw boxes, bind keys to blocks, ask about the
 * last READ and put a question in a box. Nearly everything here works on state reached through the
 * run time, such as the settings, cursor, colours, key bindings and the GETs. SETCURSOR, SETKEY
 * and READEXIT take down the old value before any change and return it, so a program can put it
 * back. alert() runs its own key loop and holds the program until there is an answer, then
 * restores the screen it covered.
 */
#include "runtime/input_functions.h"

#include <algorithm>
#include <cctype>

#include "formats/numtext.h"
#include "formats/textfns.h"
#include "core/keyboard.h"
#include "core/output.h"
#include "core/runtime.h"
#include "core/xbase.h"
#include "expr/expr.h"
#include "ui/getread.h"

namespace vk {

namespace {

bool given(const Args& a, std::size_t i) { return i < a.size() && !a[i].is_undefined(); }
int int_or(const Args& a, std::size_t i, int fallback) { return given(a, i) ? arg_int(a, i) : fallback; }

// Each semicolon ends a line: "A;;B" gives three lines, the middle one empty. The result has at
// least one line, even for an empty message.
std::vector<std::string> lines_of(const std::string& message) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t semi = message.find(';', start);
        lines.push_back(message.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (semi == std::string::npos) return lines;
        start = semi + 1;
    }
}

// READKEY(): the key that ended the last READ, in the numbering of the
// language (12 Esc, 15 Enter past the last field, 6/7 PgUp/PgDn, 14 Ctrl-W),
// plus 256 when a value was changed.
int readkey(Runtime& rt) {
    // A key not listed counts as 15, like Enter. PgDn after a change gives 7 + 256 = 263.
    int code;
    switch (rt.keyboard().lastkey()) {
        case key::Esc: code = 12; break;
        case key::PgUp: code = 6; break;
        case key::PgDn: code = 7; break;
        case key::CtrlEnd: code = 14; break;
        case key::Up: code = 4; break;
        case key::Down: code = 5; break;
        default: code = 15; break;
    }
    return code + (rt.gets().updated() ? 256 : 0);
}

}  // namespace

int alert(Runtime& rt, const std::string& message, std::vector<std::string> options) {
    // The loop below reads at[chosen] at once, so there must be at least one option.
    if (options.empty()) options.push_back("Ok");
    std::vector<std::string> lines = lines_of(message);
    std::string buttons;
    std::vector<int> at;  // each option's column inside the button row
    for (const std::string& o : options) {
        // An option takes one blank before it and two after, and its column is that of its first
        // letter: "Yes" and "No" start at 1 and 7.
        at.push_back(static_cast<int>(buttons.size()) + 1);
        buttons += " " + o + "  ";
    }
    int width = static_cast<int>(buttons.size());
    for (const std::string& l : lines) width = std::max(width, static_cast<int>(l.size()));
    // The 4 extra columns hold the frame and a blank on either side, but the box gets no wider
    // than the screen.
    width = std::min(width + 4, kCols);
    // Besides the message there are 4 rows: two of frame, an empty one and the buttons. One line
    // of message makes a box of 5 rows.
    const int height = static_cast<int>(lines.size()) + 4;
    const int top = std::max(0, (kRows - height) / 2), left = std::max(0, (kCols - width) / 2);
    const int bottom = top + height - 1, right = left + width - 1;
    // Must be taken before the box is drawn, and is put back at the end with the same four
    // corners.
    std::string under = rt.screen().save(top, left, bottom, right);
    const uint8_t normal = rt.colour().standard(), lit = rt.colour().enhanced();
    rt.screen().box(top, left, bottom, right, "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3 ", normal);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int col = left + (width - static_cast<int>(lines[i].size())) / 2;
        rt.screen().say(top + 1 + static_cast<int>(i), col, lines[i].substr(0, static_cast<std::size_t>(width - 2)), normal);
    }
    const int button_row = bottom - 1, button_left = left + (width - static_cast<int>(buttons.size())) / 2;
    std::size_t chosen = 0;
    // -1 means undecided, since 0 is already the answer for Esc.
    int answer = -1;
    while (answer < 0) {
        // All options are drawn again on each turn, so the one just left loses its highlight.
        for (std::size_t i = 0; i < options.size(); ++i)
            rt.screen().say(button_row, button_left + at[i], options[i], i == chosen ? lit : normal);
        rt.screen().set_cursor(button_row, button_left + at[chosen]);
        // Keys bound with SET KEY work here too; the empty text stands where a variable's name
        // would go.
        int k = rt.keyboard().wait_honouring_hot_keys(rt.procs().procname(0), rt.line(), "");
        if (k == key::Esc) answer = 0;
        else if (k == key::Enter) answer = static_cast<int>(chosen) + 1;
        else if (k == key::Left && chosen > 0) --chosen;
        else if (k == key::Right && chosen + 1 < options.size()) ++chosen;
        else if (k > 0 && k < 256) {
            // Both letters are made upper case, so "y" picks "Yes". The test for 1 to 255 above
            // keeps k within what toupper() accepts.
            for (std::size_t i = 0; i < options.size(); ++i)
                if (!options[i].empty() && std::toupper(static_cast<unsigned char>(options[i][0])) == std::toupper(k))
                    answer = static_cast<int>(i) + 1;
        }
    }
    rt.screen().restore(top, left, bottom, right, under);
    return answer;
}

void register_input_functions(Procedures& p) {
    p.define("DEVPOS", kUnsafe, [](Args& a) {
        Runtime& r = rt();
        if (r.settings().device == Device::Print)
            r.printer().say_at(arg_int(a, 0), arg_int(a, 1), "");
        else
            r.screen().set_cursor(arg_int(a, 0), arg_int(a, 1));
        return Value();
    });
    p.define("DEVOUT", kUnsafe, [](Args& a) {
        Runtime& r = rt();
        say_routed(r, r.screen().row(), r.screen().col(), say_text(arg(a, 0)));
        return Value();
    });
    p.define("DISPOUT", kUnsafe, [](Args& a) {
        Runtime& r = rt();
        // Goes to the screen whatever device is set, in the standard colour.
        r.screen().say(r.screen().row(), r.screen().col(), say_text(arg(a, 0)), r.colour().standard());
        return Value();
    });
    p.define("DISPBOX", kUnsafe, [](Args& a) {
        const Value& frame = arg(a, 4);
        // The fifth argument chooses the frame: a text is handed to BOX as its characters, the
        // number 2 sets FRAME's last argument to true, and another number or nothing sets it to
        // false.
        if (frame.is_number())
            FRAME(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_int(a, 3), arg_int(a, 4) == 2);
        else if (frame.is_text())
            BOX(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_int(a, 3), frame.text());
        else
            FRAME(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), arg_int(a, 3), false);
        return Value();
    });
    p.define("SCROLL", kUnsafe, [](Args& a) {
        // Arguments left out stand for the whole screen and an amount of 0.
        SCROLL(int_or(a, 0, 0), int_or(a, 1, 0), int_or(a, 2, kRows - 1), int_or(a, 3, kCols - 1), int_or(a, 4, 0));
        return Value();
    });
    p.define("SETCURSOR", kUnsafe, [](Args& a) {
        Settings& s = rt().settings();
        Value old = Value(s.on(Setting::Cursor) ? 1 : 0);
        // Takes a logical or a number, where any number but 0 turns the cursor on. Without an
        // argument the state is only reported.
        if (given(a, 0)) s.set(Setting::Cursor, a[0].is_logical() ? a[0].logical() : arg_int(a, 0) != 0);
        return old;
    });
    // SETKEY(n, block): the key runs the block with (procedure, line,
    // variable) at every wait that honours SET KEY; SETKEY(n) gives the
    // block back, SETKEY(n, NIL) takes it away.
    p.define("SETKEY", kUnsafe, [](Args& a) {
        Keyboard& k = rt().keyboard();
        const int code = arg_int(a, 0);
        Value old = k.bound_block(code);
        // Goes by the number of arguments and not by given(), because an explicit NIL has to clear
        // the key while SETKEY(n) only asks.
        if (a.size() > 1) {
            // A name no program can write, so it never meets one of theirs.
            const std::string runner = "SETKEY " + std::to_string(code);
            if (a[1].is_block()) {
                // The lambda keeps its own copy of the block, which has to outlive this call's
                // arguments. The name depends only on the key code, so binding a key again defines
                // the same name anew.
                rt().procs().define(runner, [block = a[1]](Args& args) { return eval_block(rt(), block, args); });
                k.set_key(code, runner, a[1]);
            } else {
                // An empty name releases the key. Any second argument that is not a block ends up
                // here, not just NIL.
                k.set_key(code, "");
            }
        }
        return old;
    });
    p.define("SETPRC", kUnsafe, [](Args& a) {
        rt().printer().set_head(arg_int(a, 0), arg_int(a, 1));
        return Value();
    });
    p.define("READVAR", kSafe, [](Args&) { return Value(rt().gets().current_var()); });
    p.define("UPDATED", kSafe, [](Args&) { return Value(rt().gets().updated()); });
    p.define("READKEY", kSafe, [](Args&) { return Value(readkey(rt())); });
    p.define("READEXIT", kUnsafe, [](Args& a) {
        Value old(rt().settings().read_exit);
        if (given(a, 0)) rt().settings().read_exit = arg(a, 0).logical();
        return old;
    });
    p.define("ALERT", kUnsafe, [](Args& a) {
        // If the second argument is not an array the list stays empty, and alert() puts in "Ok".
        std::vector<std::string> options;
        if (arg(a, 1).is_array())
            for (const Value& v : arg(a, 1).arr()) options.push_back(v.text());
        return Value(alert(rt(), arg(a, 0).text(), std::move(options)));
    });
}

}  // namespace vk
