// Between ncurses and the terminal: attribute changes (SGR, and the G0
// character set) are held back until something needs them — a character,
// an erase or a scroll, which fill with the current colours — and then
// only the difference from what the terminal has is sent. ncurses ends
// every frame by resetting the attributes and starts the next by setting
// them again; held back, the two cancel out, and a frame that begins in
// the colours the last one ended in sends none.
//
// Where the terminal saves the cursor with its attributes (ESC 7) and
// takes both back (ESC 8), the saved cursor is kept at the last place a
// frame jumped to and wrote at — in an editor, the status line's column.
// The next jump there, or a few cells along that row, is ESC 8 and a short
// step instead of a cursor address and a colour change.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vk {

class SgrFilter {
public:
    // saved_cursor: the terminal has ESC 7 and ESC 8 as DEC terminals do.
    explicit SgrFilter(bool saved_cursor = false) : use_saved_cursor_(saved_cursor) {}

    // The bytes to send for these bytes of output (a sequence cut at the
    // end waits for the rest).
    std::string filter(std::string_view bytes);
    // Whatever is held back, sent now: the terminal then has exactly the
    // attributes it was last told (at the end, before it is given back).
    std::string release();
    // The terminal's attributes and saved cursor are not known any more
    // (another program used it): the next ones are told in full.
    void forget() {
        actual_known_ = false;
        forget_saved_cursor();
    }
    // The window changed size, which may have moved the saved cursor.
    void forget_saved_cursor() { saved_at_.reset(); }

private:
    struct Attrs {
        std::set<int> flags;   // bold 1, dim 2, italic 3, underline 4, blink 5, reverse 7, invisible 8, strike 9
        std::string fg, bg;    // SGR parameters as sent ("97", "38;5;200"); empty: the terminal's own
        char charset = 'B';
        bool operator==(const Attrs&) const = default;
    };
    struct Place {
        int row = 1, col = 1;  // as the terminal counts, from 1
        bool operator==(const Place&) const = default;
    };
    // keep_saved_here: an address where the saved cursor is to be put.
    void take_sequence(std::string_view seq, bool keep_saved_here, std::string& out);
    bool apply_sgr(std::string_view params);  // false: a parameter this filter does not know
    static std::string change(const Attrs& from, bool from_known, const Attrs& to);
    void realise(std::string& out);
    void place_cursor(std::string& out);
    void write_here(std::string& out);  // before a character: the cursor placed, the colours set
    std::size_t last_jump_that_writes(std::string_view in) const;

    Attrs wanted_, actual_;
    bool actual_known_ = false;  // false until the terminal has been told all of its attributes
    bool passthrough_ = false;   // attributes it cannot follow were seen
    std::string partial_;

    // A cursor address not sent yet: the next one may make it needless, or
    // the saved cursor may reach the place in fewer bytes.
    std::optional<Place> held_;
    std::string held_sequence_;
    bool keep_held_ = false;     // the saved cursor is to be put there

    bool use_saved_cursor_;
    Attrs saved_;                     // the attributes the terminal has saved
    std::optional<Place> saved_at_;   // and where, when the filter put them there
};

}  // namespace vk
