/*
 * Sends program output to the screen, the printer or both. say_routed picks one of the two by the
 * device setting, while qout and qqout test the Console and Print settings separately and so can
 * reach both. While the run time's console is active it takes the screen's share; otherwise
 * console_write puts the text on the screen itself.
 */
#include "runtime/output.h"

#include "runtime/printer.h"
#include "runtime/runtime.h"

namespace vk {

void say_routed(Runtime& rt, int row, int col, std::string_view text) {
    if (rt.settings().device == Device::Print)
        rt.printer().say_at(row, col, text);
    else
        rt.screen().say(row, col, text, rt.colour().standard());
}

void console_write(Screen& s, std::string_view text, uint8_t attr) {
    int r = s.row(), c = s.col();
    // Moves the local position, not the cursor. On the last row the screen scrolls up by one and r
    // stays there.
    auto new_line = [&] {
        c = 0;
        if (++r >= kRows) {
            s.scroll(0, 0, kRows - 1, kCols - 1, 1, attr);
            r = kRows - 1;
        }
    };
    for (unsigned char ch : text) {
        if (ch == '\n') {
            new_line();
        } else if (ch == '\r') {
            c = 0;
        } else {
            // Wrapping waits for the next character. A text that exactly fills a row and then has
            // a newline therefore goes down one row, not two.
            if (c >= kCols) new_line();
            s.put(r, c++, ch, attr);
        }
    }
    // After a full row c stands one past the last column, hence the limit.
    s.set_cursor(r, std::min(c, kCols - 1));
}

namespace {

void write_out(Runtime& rt, std::string_view screen_text, std::string_view printer_text) {
    if (rt.settings().on(Setting::Console)) console_write(rt.screen(), screen_text, rt.colour().standard());
    if (rt.settings().on(Setting::Print)) rt.printer().write_text(printer_text);
}

}  // namespace

void qout(Runtime& rt, std::string_view text) {
    if (rt.console().active()) {
        if (rt.settings().on(Setting::Console)) rt.console().new_line(text);
        if (rt.settings().on(Setting::Print)) rt.printer().write_text("\r\n" + std::string(text));
        return;
    }
    // The screen needs no carriage return because new_line goes back to column 0 itself; the
    // printer is sent both characters.
    write_out(rt, "\n" + std::string(text), "\r\n" + std::string(text));
}

void qqout(Runtime& rt, std::string_view text) {
    if (rt.console().active()) {
        if (rt.settings().on(Setting::Console)) rt.console().write(text);
        if (rt.settings().on(Setting::Print)) rt.printer().write_text(text);
        return;
    }
    write_out(rt, text, text);
}

}  // namespace vk
