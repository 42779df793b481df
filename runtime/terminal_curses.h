// The real terminal, through ncursesw: presents the display buffer (CP437
// shown as Unicode, PC attributes as the 16 PC colours or, without colour,
// as a monochrome display shows them) and reads the raw bytes of keys,
// decoded by our own key table. ncurses works out what changed and writes
// it into memory; it reaches the terminal through an SgrFilter. The
// terminal's modes are set here, and it is given back on every way out:
// destruction, restore(), signals and crashes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/keydecode.h"
#include "runtime/output_capture.h"
#include "runtime/page_view.h"
#include "runtime/sgr_filter.h"
#include "runtime/terminal.h"

namespace vk {

// How a cell's attribute byte is shown: terminal colour numbers (red 1,
// blue 4, bright ones 8 to 15) and the video attributes.
enum class Palette { Mono, Eight, Sixteen };
struct CellLook {
    int fg = 7, bg = 0;
    bool bold = false, blink = false, reverse = false, hidden = false;
    bool operator==(const CellLook&) const = default;
};
CellLook look_of(uint8_t attr, Palette palette);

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
    struct Cell { uint8_t ch, attr; };
    void draw();
    void draw_cell(int r, int c);
    PageView current_view() const;
    void show_size_notice();
    void woken();    // a signal woke the key wait
    void resized();
    void drop_keys();
    void send_output();  // what ncurses drew, on to the terminal
    short pair_for(int fg, int bg);

    CursesOptions options_;
    void* screen_ = nullptr;   // the ncurses SCREEN
    void* out_ = nullptr;      // its FILE streams
    void* in_ = nullptr;
    std::unique_ptr<OutputCapture> output_;  // where ncurses writes
    SgrFilter filter_;
    Palette palette_ = Palette::Mono;
    bool restored_ = false;

    // What the program last presented, and what the terminal shows now.
    std::array<uint8_t, kRows * kCols * 2> wanted_{};
    std::array<uint8_t, kRows * kCols * 2> shown_{};
    bool shown_valid_ = false;
    PageView view_;            // where the page stands in the window now
    int cursor_row_ = 0, cursor_col_ = 0;
    bool cursor_visible_ = true;
    int cursor_state_ = -1;    // what curs_set was last told

    std::array<short, 256> pairs_{};
    short next_pair_ = 1;

    KeyDecoder decoder_;
    double last_input_ = 0;
    std::string last_bytes_;
};

}  // namespace vk
