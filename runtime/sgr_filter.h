// Between ncurses and the terminal: attribute changes (SGR, and the G0
// character set) are held back until something needs them — a character,
// an erase or a scroll, which fill with the current colours — and then
// only the difference from what the terminal has is sent. ncurses ends
// every frame by resetting the attributes and starts the next by setting
// them again; held back, the two cancel out, and a frame that begins in
// the colours the last one ended in sends none.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace vk {

class SgrFilter {
public:
    // The bytes to send for these bytes of output (a sequence cut at the
    // end waits for the rest).
    std::string filter(std::string_view bytes);
    // Whatever is held back, sent now: the terminal then has exactly the
    // attributes it was last told (at the end, before it is given back).
    std::string release();
    // The terminal's attributes are not known any more (another program
    // used it): the next ones are told in full.
    void forget() { actual_known_ = false; }

private:
    struct Attrs {
        std::set<int> flags;   // bold 1, dim 2, italic 3, underline 4, blink 5, reverse 7, invisible 8, strike 9
        std::string fg, bg;    // SGR parameters as sent ("97", "38;5;200"); empty: the terminal's own
        char charset = 'B';
        bool operator==(const Attrs&) const = default;
    };
    void take_sequence(std::string_view seq, std::string& out);
    bool apply_sgr(std::string_view params);  // false: a parameter this filter does not know
    void realise(std::string& out);

    Attrs wanted_, actual_, saved_;
    bool actual_known_ = false;  // false until the terminal has been told all of its attributes
    bool passthrough_ = false;   // attributes it cannot follow were seen
    std::string partial_;
};

}  // namespace vk
