// Console mode: when the program's standard output is not a terminal, the
// output of ?, ??, QOUT, LIST and the prompts of WAIT and ACCEPT goes to a
// text stream (UTF-8 lines ending in LF) instead of the screen.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vk {

class Console {
public:
    using Sink = std::function<void(std::string_view utf8)>;

    // Console mode on (a sink) or off (no sink: output goes to the screen).
    void set_sink(Sink sink) { sink_ = std::move(sink); }
    bool active() const { return static_cast<bool>(sink_); }

    // ?: a new line, then the text. The stream's first line needs no break
    // before it, as a page's first row needs none.
    void new_line(std::string_view cp437_text);
    // ??: the text where the last output ended.
    void write(std::string_view cp437_text);
    // Ends the last line, so the stream is whole lines (at the end of a run).
    void finish();
    // Whether the last output left a line open.
    bool line_open() const { return open_; }

private:
    Sink sink_;
    bool started_ = false;  // something was written, or ? asked for a line
    bool open_ = false;     // the last line has no LF yet
};

}  // namespace vk
