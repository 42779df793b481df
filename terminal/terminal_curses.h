// The real terminal: presents the display buffer (CP437 shown as Unicode,
// PC attributes as the 16 PC colours or, without colour, as a monochrome
// display shows them) and reads the raw bytes of keys, decoded by our own
// key table. The terminal's strings come from its terminfo entry (through
// ncurses' terminfo library); a FrameWriter works out what changed and the
// bytes to send. The terminal's modes are set here, and it is given back
// on every way out: destruction, restore(), signals and crashes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "terminal/cell_look.h"
#include "terminal/frame_writer.h"
#include "terminal/keydecode.h"
#include "terminal/page_view.h"
#include "terminal/terminal.h"
#include "terminal/terminal_strings.h"

namespace vk {

struct CursesOptions {
    int in_fd = 0;
    int out_fd = 1;
    const char* term = nullptr;  // terminal type; $TERM when null
    bool handle_signals = true;  // restore on signals and crashes; redraw on SIGWINCH
    bool no_color = false;       // monochrome whatever the terminal can do
    bool unicode = true;         // false: CP437 shown as ASCII look-alikes
};

// CursesOptions for this process: its standard input and output,
// monochrome when NO_COLOR is set (to anything but an empty text), and
// Unicode only when the locale's character set is UTF-8.
CursesOptions curses_options_from_environment();

class CursesTerminal : public Terminal {
public:
    // Throws std::runtime_error when the terminal cannot be set up.
    explicit CursesTerminal(CursesOptions options);
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    void present(const Screen& screen, bool cursor_visible) override;
    std::optional<KeyEvent> read_key(double timeout) override;
    bool is_color() const override { return palette_ != Palette::Mono; }
    void bell() override;
    void discard_typeahead() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    std::string last_key_bytes() const override { return last_bytes_; }
    void set_report_unknown(bool on) override { decoder_.set_report_drops(on); }

private:
    void draw();
    PageView current_view() const;
    void show_size_notice();
    void woken();    // a signal woke the key wait
    void resized();
    void take_window_size();
    void drop_keys();

    CursesOptions options_;
    std::unique_ptr<TerminfoEntry> terminfo_;
    FrameWriter writer_;
    Palette palette_ = Palette::Mono;
    bool restored_ = false;
    int lines_ = 24, cols_ = 80;

    // What the program last presented.
    std::array<uint8_t, kRows * kCols * 2> wanted_{};
    int cursor_row_ = 0, cursor_col_ = 0;
    bool cursor_visible_ = true;

    KeyDecoder decoder_;
    double last_input_ = 0;
    std::string last_bytes_;
};

}  // namespace vk
