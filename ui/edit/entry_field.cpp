/*
 * Turns a value into a buffer of characters with one slot per column, edits that buffer key by key
 * and reads it back as a value of the same type. The constructor settles the width, the slots and
 * the list of editable columns; after that the keys only change characters and move the cursor.
 * The cursor is an index into the list of editable columns, not a buffer column, so typing,
 * deleting and moving step over literal characters. Two flags decide what comes out: fresh_ lets
 * the first accepted character replace the old value, and until changed_ is set value() returns
 * the original.
 */
#include "ui/edit/entry_field.h"

#include <cctype>

#include "formats/dates.h"
#include "formats/numtext.h"
#include "formats/transform.h"
#include "formats/textfns.h"

namespace vk {

namespace {

Slot slot_of(char p) {
    // Picture letters count in either case. The cast is needed because toupper is undefined for
    // negative char values.
    switch (std::toupper(static_cast<unsigned char>(p))) {
        case 'X': return Slot::Any;
        case '!': return Slot::Upper;
        case 'A': return Slot::Letter;
        case '9': return Slot::Digit;
        case '#': return Slot::DigitOrSign;
        case 'N': return Slot::LetterDigit;
        case 'L': return Slot::TrueFalse;
        case 'Y': return Slot::YesNo;
        default: return Slot::Literal;
    }
}

// The picture's functions ("@!" before a blank) and its template.
struct Picture {
    bool upper_all = false;
    bool clear_first = false;  // "@K": a character typed first replaces the value
    bool insert = false;       // "@R": the template's other characters are not part of the value
    std::string tmpl;
};

Picture parse_picture(std::string_view p) {
    Picture out;
    if (!p.empty() && p[0] == '@') {
        std::size_t blank = p.find(' ');
        // In "@R! 999" the blank is at 3, so the functions are "R!" and the template is "999".
        // Without a blank everything behind the @ is functions and the template stays empty.
        std::string_view functions = p.substr(1, blank == std::string_view::npos ? p.size() : blank - 1);
        out.upper_all = functions.find('!') != std::string_view::npos;
        out.clear_first = functions.find('K') != std::string_view::npos;
        out.insert = functions.find('R') != std::string_view::npos;
        p = blank == std::string_view::npos ? std::string_view{} : p.substr(blank + 1);
    }
    out.tmpl = std::string(p);
    return out;
}

// A number without a picture is edited in its own text form: a digit for
// every place, the point where it stands.
std::string number_template(const Value& v) {
    std::string t = str_number(v);
    // A sign or a blank becomes a 9 as well, so its column can be typed in: "-12.5" gives "999.9".
    for (char& c : t) c = c == '.' ? '.' : '9';
    return t;
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
// Bytes from 128 up are never letters, whatever the C locale says, and to_upper leaves them as
// they are.
bool is_letter(unsigned char c) { return std::isalpha(c) != 0 && c < 128; }
char to_upper(unsigned char c) { return static_cast<char>(c < 128 ? std::toupper(c) : c); }

}  // namespace

EntryField::EntryField(const Value& original, std::string_view picture, const DateForm& dates)
    : original_(original), picture_(picture), dates_(dates) {
    Picture pic = parse_picture(picture);
    upper_all_ = pic.upper_all;
    clear_first_ = pic.clear_first;
    insert_literals_ = pic.insert && original.is_text();
    switch (original.type()) {
        case Type::Number: {
            std::string t = pic.tmpl.empty() ? number_template(original) : pic.tmpl;
            for (char p : t) {
                Slot s = slot_of(p);
                // In a number the other picture letters, such as X or A, work as digit places too;
                // only the literals, among them the point, cannot be typed over.
                slots_.push_back(s == Slot::Literal || s == Slot::DigitOrSign ? s : Slot::Digit);
            }
            std::size_t point = t.find('.');
            // "999.99" has 6 characters with the point at 3, which gives 2 decimals.
            decimals_ = point == std::string::npos ? 0 : static_cast<int>(t.size() - point - 1);
            buffer_ = str_number(original.num(), static_cast<int>(t.size()), decimals_);
            break;
        }
        case Type::Date: {
            // The pattern's letters take digits; its separators stand.
            buffer_ = dtoc(original.date(), dates);
            // slots_ needs an entry for each buffer column, because editable() looks it up by
            // column; here that rests on the date's text being as long as the pattern.
            for (char p : dates.pattern)
                slots_.push_back(std::isalpha(static_cast<unsigned char>(p)) ? Slot::Digit : Slot::Literal);
            break;
        }
        case Type::Logical: {
            bool yes_no = !pic.tmpl.empty() && std::toupper(static_cast<unsigned char>(pic.tmpl[0])) == 'Y';
            slots_.push_back(yes_no ? Slot::YesNo : Slot::TrueFalse);
            buffer_ = yes_no ? (original.logical() ? "Y" : "N") : (original.logical() ? "T" : "F");
            break;
        }
        default: {
            const std::string& text = original.text();
            Slot beyond = pic.upper_all ? Slot::Upper : Slot::Any;
            auto slot_at = [&](char p) {
                // Only X places switch to upper case here; for A places accept() looks at
                // upper_all_ itself.
                Slot s = slot_of(p);
                return s == Slot::Any && pic.upper_all ? Slot::Upper : s;
            };
            if (insert_literals_) {
                // The text fills the template's places; its other characters stand between.
                std::size_t k = 0;
                // With the template "(999) 999" and the text "12345" the buffer becomes "(123) 45
                // ": literals use up no text, and places left over when the text runs out hold
                // blanks.
                for (char p : pic.tmpl) {
                    Slot s = slot_at(p);
                    slots_.push_back(s);
                    buffer_ += s == Slot::Literal ? p : k < text.size() ? text[k++] : ' ';
                }
                // Text longer than the template gets editable columns of its own, so value() can
                // still collect all of it.
                for (; k < text.size(); ++k) {
                    slots_.push_back(beyond);
                    buffer_ += text[k];
                }
                break;
            }
            std::size_t width = std::max(text.size(), pic.tmpl.size());
            buffer_ = padr(text, static_cast<int>(width));
            for (std::size_t i = 0; i < width; ++i) slots_.push_back(i < pic.tmpl.size() ? slot_at(pic.tmpl[i]) : beyond);
            break;
        }
    }
    // Literal positions show the picture's character whatever the value held.
    std::string_view shown = original.is_number() && pic.tmpl.empty() ? std::string_view{} : pic.tmpl;
    // Without "@R" a literal covers the text's own character: "1234" under "99/99" shows as "12/4
    // ". The covered 3 is lost only once a key changes the buffer, since value() returns original_
    // until then.
    for (int c = 0; c < width(); ++c) {
        if (editable(c))
            columns_.push_back(c);
        else if (original.is_text() && c < static_cast<int>(shown.size()))
            buffer_[c] = shown[c];
    }
}

int EntryField::cursor_column() const { return columns_.empty() ? 0 : columns_[index_]; }

std::optional<char> EntryField::accept(Slot s, unsigned char c) const {
    bool numeric = original_.is_number();
    switch (s) {
        case Slot::Any: return static_cast<char>(c);
        case Slot::Upper: return to_upper(c);
        case Slot::Letter:
            if (!is_letter(c)) return std::nullopt;
            return upper_all_ ? to_upper(c) : static_cast<char>(c);
        case Slot::Digit:
            if (is_digit(c) || (numeric && c == '-')) return static_cast<char>(c);
            return std::nullopt;
        case Slot::DigitOrSign:
            if (is_digit(c) || c == ' ' || c == '+' || c == '-') return static_cast<char>(c);
            return std::nullopt;
        case Slot::LetterDigit:
            if (is_letter(c) || is_digit(c)) return static_cast<char>(c);
            return std::nullopt;
        case Slot::TrueFalse:
        case Slot::YesNo: {
            char u = to_upper(c);
            // Both pairs of letters are understood in both slots and stored in the slot's own
            // pair: y typed at an L place becomes T.
            bool yes = u == 'Y' || u == 'T';
            if (!yes && u != 'N' && u != 'F') return std::nullopt;
            return s == Slot::YesNo ? (yes ? 'Y' : 'N') : (yes ? 'T' : 'F');
        }
        case Slot::Literal: return std::nullopt;
    }
    return std::nullopt;
}

EntryField::Typed EntryField::type(unsigned char c, bool insert) {
    if (columns_.empty()) return Typed::PastEnd;
    // The point stands in a literal column and no slot of a number accepts it, so the key is
    // handled before accept() is asked. In a number without decimals it goes on and is refused.
    if (original_.is_number() && c == '.' && decimals_ > 0) {
        decimal_point();
        return Typed::Accepted;
    }
    std::optional<char> ch = accept(slots_[columns_[index_]], c);
    // A refused key leaves fresh_ set, so the next accepted one still replaces the old value.
    if (!ch) return Typed::Refused;
    // A number is typed anew (and with "@K" any value): its first key
    // replaces the old value.
    if ((original_.is_number() || clear_first_) && fresh_) {
        blank_editable();
        index_ = 0;
    }
    fresh_ = false;
    int last = static_cast<int>(columns_.size()) - 1;
    // Runs from the right so that no character is overwritten before it is copied. The last one
    // drops off and literals stay: 5 inserted at the 2 of "12/34" gives "15/23".
    if (insert)
        for (int j = last; j > index_; --j) buffer_[columns_[j]] = buffer_[columns_[j - 1]];
    buffer_[columns_[index_]] = *ch;
    changed_ = true;
    if (index_ == last) return Typed::PastEnd;
    ++index_;
    return Typed::Accepted;
}

// Aligns the whole part and moves on to the decimals. In a "99999.99" field, 1, 2 and the point
// turn "12   .  " into "   12.  ", and the cursor lands on the first editable column behind the
// point. type() has already checked that there are decimals and editable columns.
void EntryField::decimal_point() {
    if (fresh_) blank_editable();
    fresh_ = false;
    int point = static_cast<int>(buffer_.find('.'));
    // The whole part moves to stand right against the point.
    std::string whole;
    for (int c = 0; c < point; ++c)
        if (editable(c) && buffer_[c] != ' ') whole += buffer_[c];
    int c = point - 1;
    // Fills from the point leftwards, last digit first; the columns left over in front become
    // blank.
    for (auto it = whole.rbegin(); c >= 0; --c) {
        if (!editable(c)) continue;
        buffer_[c] = it != whole.rend() ? *it++ : ' ';
    }
    index_ = 0;
    while (index_ + 1 < static_cast<int>(columns_.size()) && columns_[index_] < point) ++index_;
    changed_ = true;
}

void EntryField::blank_editable() {
    for (int c : columns_) buffer_[c] = ' ';
}

// Closes the gap at index across the editable columns and leaves a blank in the last one. The
// caller must make sure that columns_ is not empty.
void EntryField::shift_left_from(int index) {
    int last = static_cast<int>(columns_.size()) - 1;
    for (int j = index; j < last; ++j) buffer_[columns_[j]] = buffer_[columns_[j + 1]];
    buffer_[columns_[last]] = ' ';
    changed_ = true;
}

// A cursor key ends the fresh state even when the cursor cannot move, so a number is then edited
// in place instead of being typed anew.
void EntryField::left() {
    fresh_ = false;
    if (index_ > 0) --index_;
}

void EntryField::right() {
    fresh_ = false;
    if (index_ + 1 < static_cast<int>(columns_.size())) ++index_;
}

void EntryField::home() {
    fresh_ = false;
    index_ = 0;
}

void EntryField::end() {
    fresh_ = false;
    // Behind the last character that is not a blank, on the field.
    int n = static_cast<int>(columns_.size());
    // With "ab  " the search stops at 1 and the cursor goes to 2; a full field keeps it on the
    // last place, and a field without editable columns gives 0.
    int j = n - 1;
    while (j >= 0 && buffer_[columns_[j]] == ' ') --j;
    index_ = std::max(0, std::min(j + 1, n - 1));
}

void EntryField::backspace() {
    fresh_ = false;
    if (columns_.empty() || index_ == 0) return;
    --index_;
    shift_left_from(index_);
}

void EntryField::del() {
    fresh_ = false;
    if (columns_.empty()) return;
    shift_left_from(index_);
}

void EntryField::clear_to_end() {
    fresh_ = false;
    for (std::size_t j = static_cast<std::size_t>(index_); j < columns_.size(); ++j) buffer_[columns_[j]] = ' ';
    // Without editable columns nothing was cleared, so the value does not count as changed.
    changed_ = changed_ || !columns_.empty();
}

std::optional<Value> EntryField::value() const {
    if (!changed_) return original_;
    switch (original_.type()) {
        case Type::Number: {
            std::string digits;
            for (char c : buffer_)
                if (c != ' ') digits += c;
            // What is typed takes the place of the value, keeping its width.
            return Value::sized_number(val_text(digits).num(), decimals_, original_.width());
        }
        case Type::Date: {
            bool blank = true;
            // An emptied field is a valid empty date. It has to be told apart first, because an
            // empty result from ctod() below means that the date does not exist.
            for (int c : columns_) blank = blank && buffer_[c] == ' ';
            if (blank) return Value(Date{});
            Date d = ctod(buffer_, dates_);
            if (d.empty()) return std::nullopt;
            return Value(d);
        }
        // A place emptied by a deleting key holds a blank, which reads as false.
        case Type::Logical: return Value(buffer_[0] == 'T' || buffer_[0] == 'Y');
        default: {
            std::string typed;
            if (insert_literals_)
                for (int c : columns_) typed += buffer_[static_cast<std::size_t>(c)];
            else
                typed = buffer_;
            // Blanks in the picture's extra width only padded the text.
            std::size_t own = original_.text().size();
            // The first `own` characters are kept with their blanks, so an edited text never comes
            // back shorter than the original. Only what lies beyond is trimmed: "abc" edited to
            // "abcd  " gives "abcd".
            if (typed.size() <= own) return Value(typed);
            std::string extra = trim(std::string_view(typed).substr(own));
            return Value(typed.substr(0, own) + extra);
        }
    }
}

std::string EntryField::display() const {
    std::optional<Value> v = value();
    // An invalid date has no value to format, so the characters stay as they were typed.
    if (!v) return buffer_;
    if (v->is_number()) {
        // The picture's commas and functions (zero as blanks, to the left,
        // European) where they keep the field's width, so that editing
        // paints over all of it.
        if (!picture_.empty()) {
            std::string shaped = transform(*v, picture_, dates_);
            if (static_cast<int>(shaped.size()) == width()) return shaped;
        }
        return str_number(v->num(), width(), decimals_);
    }
    if (v->is_date() && !v->date().empty()) return dtoc(v->date(), dates_);
    return buffer_;
}

}  // namespace vk
