// Turns the bytes a terminal sends into inkey codes: xterm-style CSI and SS3
// sequences with modifiers, the Linux console's and rxvt's forms, the forms
// tmux and screen pass on, ESC-prefixed Alt keys, the meta bit, and UTF-8
// characters mapped to CP437; the text of a bracketed paste comes as
// literal characters (KeyEvent::literal).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminal.h"

namespace vk {

// Terminals disagree on a few sequences: the Linux console and rxvt send
// ESC [ 2 3 ~ and ESC [ 2 4 ~ for Shift-F1 and Shift-F2, xterm for F11, F12.
enum class KeyFlavour { Xterm, ConsoleOrRxvt };
KeyFlavour key_flavour_for(std::string_view term);  // from $TERM

struct DecodedKey {
    KeyEvent key;
    std::string bytes;  // what the terminal sent for it
};

class KeyDecoder {
public:
    explicit KeyDecoder(KeyFlavour flavour = KeyFlavour::Xterm) : flavour_(flavour) {}

    void feed(std::string_view bytes) { kept_.append(bytes); }
    // The next whole key among the bytes fed. Bytes that make no key
    // (an unknown sequence, a character CP437 lacks) are dropped.
    std::optional<DecodedKey> next();
    // The bytes kept could still begin a longer sequence (an ESC alone, the
    // first bytes of a UTF-8 character): the reader waits the escape delay
    // for more, and calls expire() when none came.
    bool waiting() const { return !kept_.empty(); }
    // Takes the kept bytes as they stand: a lone ESC is Esc.
    std::optional<DecodedKey> expire();
    // Bytes that make no key come out as key 0 instead of being dropped
    // (for --keytest, which shows what a terminal sends).
    void set_report_drops(bool on) { report_drops_ = on; }
    // Drops the kept bytes; a paste under way is over.
    void clear() {
        kept_.clear();
        in_paste_ = paste_lost_ = false;
    }

private:
    struct Step;
    Step decode(std::string_view s, bool final) const;
    std::optional<DecodedKey> take(bool final);
    KeyFlavour flavour_;
    bool report_drops_ = false;
    std::string kept_;

    // A bracketed paste: between its markers the bytes are text, typed as
    // it stands (pasted_text.h). A paste that held characters without a
    // CP437 form ends with one unmappable key, so the bell rings once.
    Step pasted_step(bool final);
    bool in_paste_ = false;
    bool paste_lost_ = false;
};

// How long a lone ESC waits for the rest of a sequence, in milliseconds:
// ESCDELAY when it holds a number, else 25.
int escape_delay_ms();

}  // namespace vk
