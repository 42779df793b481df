/*
 * Shows what the terminal sends for each key pressed. The loop waits for a key, builds a line from
 * its code, its raw bytes and its name, and writes it into a small scrolling area above a fixed
 * list of terminal notes. The note that fits the present terminal is marked.
 */
#include "app/keytest.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/key_names.h"
#include "app/terminal_notes.h"

namespace velkan {

namespace {

// The keys pressed scroll through rows 4-13; below them stand the notes on
// terminals, all within the 24 rows every terminal window shows.
constexpr int kFirstLine = 4, kLastLine = 13, kNotesLine = 15;
constexpr uint8_t kTitle = 0x1F, kText = 0x07, kHint = 0x0E, kThisOne = 0x0F;

std::string hex_bytes(const std::string& bytes) {
    std::string out;
    // Room for two hex digits, a blank and the closing null.
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x ", c);
        out += b;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

std::string key_line(int code, bool cursor_key, const std::string& bytes) {
    char head[32];
    std::snprintf(head, sizeof head, "inkey %5d", code);
    std::string line = head;
    // The three texts are equally wide, so the bytes start in the same column on each line.
    line += code == 0 ? "  no key     " : cursor_key ? "  cursor key " : "             ";
    line += bytes.empty() ? std::string("(from the queue)") : readable_bytes(bytes) + "   [" + hex_bytes(bytes) + "]";
    std::string name = key_name(code, cursor_key);
    if (!name.empty()) line += "   " + name;
    return line;
}

void show_terminal_notes(vk::Screen& s) {
    s.say(kNotesLine, 2, "Keys a terminal may keep for itself (see docs/terminal.md):", kHint);
    const TerminalNote* mine = this_terminal([](const char* name) { return std::getenv(name); });
    int row = kNotesLine + 1;
    for (const TerminalNote& n : terminal_notes()) {
        // Comparing addresses works because this_terminal points into the same array that
        // terminal_notes spans; copies of the notes would never match.
        bool here = &n == mine;
        char line[96];
        std::snprintf(line, sizeof line, "%c %-16s%s", here ? '>' : ' ', n.name, n.note);
        s.say(row++, 1, line, here ? kThisOne : kText);
    }
}

}  // namespace

std::string readable_bytes(const std::string& bytes) {
    std::string out;
    // The bytes are taken as unsigned, else those from 0x80 up could be negative and pass for
    // control characters. ESC is tested ahead of the other controls, which would show it as "^[";
    // byte 0x02 becomes "^B".
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        if (c == 0x1B) out += "ESC";
        else if (c < 0x20) out += std::string("^") + static_cast<char>(c + '@');
        else if (c == 0x7F) out += "DEL";
        else if (c >= 0x80) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        } else out += static_cast<char>(c);
    }
    return out;
}

void keytest(vk::Runtime& rt) {
    vk::Screen& s = rt.screen();
    s.clear_rect(0, 0, vk::kRows - 1, vk::kCols - 1, kText);
    s.clear_rect(0, 0, 0, vk::kCols - 1, kTitle);
    s.say(0, 2, "VELKAN key test", kTitle);
    s.say(1, 2, "Press any key to see its inkey code and the bytes your terminal sent.", kText);
    s.say(2, 2, "Press Esc twice in a row to end.", kHint);
    show_terminal_notes(s);
    rt.terminal().set_report_unknown(true);
    int line = kFirstLine;
    int escapes = 0;
    while (escapes < 2) {
        s.set_cursor(line, 0);
        int code = rt.keyboard().inkey_wait();
        // The flag and the bytes describe the last key read, so they are fetched before another
        // wait.
        std::string text = key_line(code, rt.keyboard().last_was_cursor_key(), rt.terminal().last_key_bytes());
        // Ten keys fill rows 4 to 13. The eleventh finds line at 14, so the area moves up by one
        // and the key is written on row 13.
        if (line > kLastLine) {
            s.scroll(kFirstLine, 0, kLastLine, vk::kCols - 1, 1, kText);
            line = kLastLine;
        }
        s.say(line, 2, text, kText);
        ++line;
        // Another key in between starts the count again: Esc, a, Esc goes on, and one more Esc
        // ends the test.
        escapes = code == 27 ? escapes + 1 : 0;
    }
    rt.terminal().set_report_unknown(false);
}

}  // namespace velkan
