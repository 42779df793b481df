// What presents the display buffer and delivers keys: a real terminal
// (ncursesw) or a headless one for tests.
#pragma once

#include <optional>
#include <string>

#include "terminal/screen.h"

namespace vk {

struct KeyEvent {
    int code = 0;             // the inkey value
    bool cursor_key = false;  // sent by a cursor key rather than typed as a control character
    // A character of a text typed as it stands (a paste, a file, the
    // clipboard): a control character among them is a character of the
    // text, never the key of that code.
    bool literal = false;
    // A character typed that has no CP437 form: nothing to type; the wait
    // that meets it rings the bell.
    bool unmappable = false;
};

class Terminal {
public:
    virtual ~Terminal() = default;
    // Shows the buffer and the cursor; only what changed need be sent.
    virtual void present(const Screen& screen, bool cursor_visible) = 0;
    // The next key, waiting at most timeout seconds (negative: no limit).
    virtual std::optional<KeyEvent> read_key(double timeout) = 0;
    virtual bool is_color() const = 0;
    virtual void bell() {}
    // Drops the keys typed but not yet read (KEYBOARD, SET TYPEAHEAD). A
    // script of keys stands for keys still to come, so the headless one
    // keeps them.
    virtual void discard_typeahead() {}
    // The bytes the terminal sent for the last key read (for --keytest).
    virtual std::string last_key_bytes() const { return {}; }
    // For --keytest: bytes that make no key are read as key 0, not dropped.
    virtual void set_report_unknown(bool) {}
    // Gives the terminal back to the shell (at exit, before printing errors).
    virtual void restore() {}
    // Lends the terminal to another program (a child run on it) and takes
    // it back, showing the whole buffer again at the next present.
    virtual void suspend() {}
    virtual void resume() {}
};

}  // namespace vk
