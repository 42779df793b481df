/*
 * Gives values their printed form, builds a typed line key by key with its own echo and erasing,
 * and expands macros by evaluating each name.
 */
#include "lang/console_io.h"

#include <cctype>

#include "core/output.h"
#include "core/xbase.h"

namespace vk::lang {

std::string console_text(const Value& v) { return v.is_undefined() ? "NIL" : say_text(v); }

std::string read_line(Runtime& rt) {
    std::string line;
    bool echo = !rt.console().active();  // a terminal shows what is typed; standard input is not shown again
    uint8_t attr = rt.colour().standard();
    for (;;) {
        int k = rt.keyboard().inkey_wait();
        // Esc keeps what was typed so far, so the caller cannot tell it from Enter.
        if (k == 13 || k == 27) break;
        if (k == 8 || k == 127) {
            if (line.empty()) continue;
            line.pop_back();
            if (echo) {
                Screen& s = rt.screen();
                int c = std::max(0, s.col() - 1);
                s.put(s.row(), c, ' ', attr);
                s.set_cursor(s.row(), c);
            }
            continue;
        }
        // Codes above 255 would not fit the single byte added below.
        if (k < 32 || k > 255) continue;
        line += static_cast<char>(k);
        if (echo) console_write(rt.screen(), std::string(1, static_cast<char>(k)), attr);
    }
    alternate_out(rt, line);  // the alternate file keeps what was typed, as the screen shows it
    return line;
}

std::string expand_macros(Runtime& rt, std::string_view text, const NameScope* scope) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // An & without a letter or underscore after it, as in "&1", stays as it is.
        if (text[i] != '&' || i + 1 >= text.size() ||
            !(std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '_')) {
            out += text[i++];
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
        std::string name(text.substr(i + 1, j - i - 1));
        // One dot ends the name and is dropped: with X holding "AB", "&X.1" gives "AB1" and
        // "&X..DBF" gives "AB.DBF".
        if (j < text.size() && text[j] == '.') ++j;
        out += Expression::parse(name, scope).eval(rt).text();
        // Goes on after the name, so an & in the inserted text is not expanded again.
        i = j;
    }
    return out;
}

}  // namespace vk::lang
