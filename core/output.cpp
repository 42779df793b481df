#include "core/output.h"

#include "core/errors.h"
#include "core/printer.h"
#include "core/runtime.h"

namespace vk {

void say_routed(Runtime& rt, int row, int col, std::string_view text) {
    if (rt.settings().device == Device::Print)
        rt.printer().say_at(row, col, text);
    else
        rt.screen().say(row, col, text, rt.colour().standard());
}

void console_write(Screen& s, std::string_view text, uint8_t attr) {
    int r = s.row(), c = s.col();
    auto new_line = [&] {
        c = 0;
        if (++r >= kRows) {
            // The picture moves up instead of the cursor going down, so r goes back to the last
            // row.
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
            // Wrapping waits for the next character: text that just fills a row and is followed by
            // "\n" goes down one row, not two.
            if (c >= kCols) new_line();
            s.put(r, c++, ch, attr);
        }
    }
    s.set_cursor(r, std::min(c, kCols - 1));
}

void alternate_out(Runtime& rt, std::string_view text) {
    AlternateFile& alt = rt.alternate();
    if (!rt.settings().on(Setting::Alternate) || !alt.is_open() || text.empty()) return;
    if (!alt.write(text)) {
        std::string path = alt.path();
        raise_error(rt, RunError{kMiscError, "write error: " + path, "SET ALTERNATE", {Value(path)}});
    }
}

namespace {

// The printer and the alternate file take DOS line ends; the screen and
// standard output start lines their own way.
void write_out(Runtime& rt, std::string_view text, bool new_line) {
    const Settings& set = rt.settings();
    if (set.on(Setting::Console)) {
        if (!rt.console().active())
            console_write(rt.screen(), new_line ? "\n" + std::string(text) : std::string(text), rt.colour().standard());
        else if (new_line)
            rt.console().new_line(text);
        else
            rt.console().write(text);
    }
    const bool print = set.on(Setting::Print), alternate = set.on(Setting::Alternate) && rt.alternate().is_open();
    if (!print && !alternate) return;
    std::string dos = new_line ? "\r\n" + std::string(text) : std::string(text);
    if (print) rt.printer().write_text(dos);
    // alternate_out checks the setting again, as a failed print may have run an error handler
    // since it was read.
    if (alternate) alternate_out(rt, dos);
}

}  // namespace

void qout(Runtime& rt, std::string_view text) { write_out(rt, text, true); }

void qqout(Runtime& rt, std::string_view text) { write_out(rt, text, false); }

}  // namespace vk
