// One entry field being edited: the value of a variable turned into an
// edit buffer by its picture, the editing keys on that buffer, and the
// value that goes back into the variable.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dates.h"
#include "formats/value.h"

namespace vk {

// What a position of the picture lets the user type there.
enum class Slot : char {
    Any,          // X, and positions beyond a text's picture
    Upper,        // ! (any character, turned to upper case)
    Letter,       // A
    Digit,        // 9: digits (and a sign in a numeric field)
    DigitOrSign,  // #: digits, blanks and signs
    LetterDigit,  // N
    TrueFalse,    // L: T F Y N, shown as T or F
    YesNo,        // Y: Y N T F, shown as Y or N
    Literal,      // any other picture character: shown, skipped, not typed over
};

class EntryField {
public:
    // The value must be a text, number, date or logical; a date is edited
    // and read back in the form given. A picture may start with functions
    // ("@!" upper case, "@K" clear on the first key, "@R" literals shown but
    // not kept).
    EntryField(const Value& original, std::string_view picture, const DateForm& dates);

    enum class Typed { Accepted, Refused, PastEnd };

    const std::string& buffer() const { return buffer_; }
    int width() const { return static_cast<int>(buffer_.size()); }
    // The buffer column the cursor stands on.
    int cursor_column() const;
    bool changed() const { return changed_; }

    // A character key, inserted or typed over; PastEnd when it filled the
    // last position (the cursor then stays on that position).
    Typed type(unsigned char c, bool insert);
    void left();
    void right();
    void home();
    void end();
    void backspace();
    void del();
    void clear_to_end();  // Ctrl-Y

    // The value to assign: for a text grown into a longer picture without
    // the blanks that only padded it; nullopt when the buffer holds no valid
    // value (a date that does not exist).
    std::optional<Value> value() const;
    // What the field shows when it is not being edited.
    std::string display() const;

private:
    bool editable(int column) const { return slots_[column] != Slot::Literal; }
    std::optional<char> accept(Slot s, unsigned char c) const;
    void shift_left_from(int index);
    void blank_editable();
    void decimal_point();

    Value original_;
    std::string picture_;
    std::string buffer_;
    std::vector<Slot> slots_;
    std::vector<int> columns_;  // the editable columns, left to right
    int index_ = 0;             // cursor: position in columns_
    int decimals_ = 0;          // numbers: digits behind the point
    bool fresh_ = true;         // no key has reached the field yet
    bool changed_ = false;
    DateForm dates_;
    bool upper_all_ = false;    // "@!": every letter typed turns upper case
    bool clear_first_ = false;  // "@K": the first character typed clears the value
    bool insert_literals_ = false;  // "@R" on a text: the picture's other characters are shown, not kept
};

}  // namespace vk
