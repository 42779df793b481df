/*
 * Converts CP437 output to UTF-8 for the sink, while two flags track whether a line feed is due
 * before the next line or at the end.
 */
#include "core/console.h"

#include "terminal/cp437.h"

namespace vk {

void Console::new_line(std::string_view cp437_text) {
    if (!sink_) return;
    if (started_) sink_("\n");
    started_ = true;
    // Set before write, which returns early on empty text, so finish still ends a blank line.
    open_ = true;
    write(cp437_text);
}

void Console::write(std::string_view cp437_text) {
    if (!sink_) return;
    started_ = true;
    if (cp437_text.empty()) return;
    open_ = true;
    // Line breaks and tabs are the stream's own; only other bytes are CP437 characters.
    std::string out;
    std::size_t from = 0;
    // Runs one step past the end to flush the tail: "A\r\nB" gives "A", LF, "B".
    for (std::size_t i = 0; i <= cp437_text.size(); ++i) {
        if (i < cp437_text.size() && cp437_text[i] != '\n' && cp437_text[i] != '\r' && cp437_text[i] != '\t')
            continue;
        out += cp437_to_utf8(cp437_text.substr(from, i - from));
        if (i < cp437_text.size() && cp437_text[i] != '\r') out += cp437_text[i];
        from = i + 1;
    }
    if (!out.empty() && out.back() == '\n') open_ = false;
    sink_(out);
}

void Console::finish() {
    if (sink_ && open_) sink_("\n");
    open_ = false;
}

}  // namespace vk
