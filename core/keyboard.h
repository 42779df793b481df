// The keyboard: the type-ahead queue, INKEY with its waits, LASTKEY,
// NEXTKEY, KEYBOARD, and the hot keys of SET KEY.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "formats/value.h"
#include "terminal/key_codes.h"
#include "terminal/terminal.h"

namespace vk {

class Runtime;

class Keyboard {
public:
    explicit Keyboard(Runtime& rt) : rt_(rt) {}

    // INKEY(0) waits for ever; INKEY(n) up to n seconds; INKEY() not at all.
    // Returns 0 when no key came. The key becomes LASTKEY().
    // A wait that can type control characters as characters (the memo
    // editor) takes the literal ones; every other wait drops them.
    int inkey_wait(bool literal_controls = false);
    int inkey_timed(double seconds);
    int inkey_now();
    int lastkey() const { return last_.code; }
    // Whether the last key came from a cursor key (see KeyEvent).
    bool last_was_cursor_key() const { return last_.cursor_key; }
    void set_lastkey(int code) { last_ = KeyEvent{code, false}; }
    // NEXTKEY(): the key waiting, left waiting; 0 when none.
    int nextkey();
    bool key_waiting() { return nextkey() != 0; }

    // KEYBOARD text: drops pending keys, queues the text; ";" arrives as Enter.
    void keyboard(std::string_view text);
    // Drops pending keys and queues a text to be typed as it stands: ";"
    // stays ";", each line end (CR LF, CR or LF) arrives as Enter, Tab as
    // Tab, and any other control character as a literal character (see
    // KeyEvent), which only an editor that can type it takes.
    void type_text(std::string_view text);
    // Whether the last key was a character of such a text.
    bool last_was_literal() const { return last_.literal; }
    // Puts the last key back in front of the queue, to be taken again by
    // the next wait (a notice that a key ended gives the key on).
    void put_back_last() { queue_.push_front(last_); }
    // SET TYPEAHEAD TO n: sizes the queue and empties it.
    void set_typeahead(int n);
    int typeahead() const { return capacity_; }
    std::size_t pending() const { return queue_.size(); }

    // SET FUNCTION n TO text: function key n (1-10 F1-F10, 11-20 with
    // Shift, 21-30 with Ctrl, 31-40 with Alt) types the text at every wait,
    // ";" as Enter; an empty text gives the key its own meaning back. False
    // for a number out of range.
    bool set_function(int n, std::string_view text);

    // SET KEY n TO name; an empty name removes the binding. SETKEY(n,
    // block) binds the key to a procedure that runs the block, and keeps
    // the block for SETKEY(n) to give back.
    void set_key(int code, std::string_view procedure, Value block = Value());
    std::optional<std::string> binding(int code) const;
    // The block a key was bound to; NIL for none (or a procedure's name).
    Value bound_block(int code) const;

    // The wait of READ, MENU TO, ACHOICE and MEMOEDIT: a key bound with SET
    // KEY calls its procedure with (waiting, line, variable) and the wait
    // goes on; the first other key is returned (and is LASTKEY()).
    // A literal character never calls a procedure.
    int wait_honouring_hot_keys(std::string_view waiting, int line, std::string_view variable,
                                bool literal_controls = false);

    // A watch over every wait, so that a running program's break key stops
    // it wherever it waits: called with each key a wait takes, and with 0
    // each time a wait looks at the terminal (a break asked for by a signal
    // is seen then). It ends the wait by throwing; returning lets the key
    // through. An empty function removes it.
    using KeyWatch = std::function<void(int code)>;
    void set_key_watch(KeyWatch watch) { watch_ = std::move(watch); }

private:
    // The next queued key; with none queued it presents the screen, as the
    // program is about to wait.
    std::optional<int> take_queued(bool literal_controls);
    // The next key from the terminal that this wait takes; a hang-up or
    // termination noted meanwhile ends the program from here (QuitSignal).
    std::optional<KeyEvent> read_terminal(double timeout, bool literal_controls);
    // A function key with a SET FUNCTION text becomes the text's first key,
    // the rest queued in front.
    KeyEvent typed_by(const KeyEvent& k);
    // Whether a wait takes the key: an unmappable character rings the bell
    // (SET BELL) and is dropped; a literal control character is dropped
    // unless the wait types it.
    bool usable(const KeyEvent& k, bool literal_controls);
    KeyEvent take(const KeyEvent& k);
    Runtime& rt_;
    std::deque<KeyEvent> queue_;
    int capacity_ = 15;
    KeyEvent last_{};
    struct HotKey {
        std::string procedure;
        Value block;
    };
    std::map<int, HotKey> hot_keys_;
    std::map<int, std::string> function_texts_;  // key code -> SET FUNCTION text
    KeyWatch watch_;
};

}  // namespace vk
