// The text being edited with its cursor, and what the editor's keys do to
// them. Knows nothing of the screen: it records which lines changed so the
// window can redraw only those.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/edit/text_lines.h"
#include "ui/edit/wrap.h"

namespace vk::edit {

// Lines that need drawing again: a range, or everything from a line down
// when lines came or went.
struct Damage {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t first = kNone, last = 0;
    bool to_end = false;

    bool empty() const { return first == kNone; }
    void line(std::size_t i) { range(i, i); }
    void range(std::size_t a, std::size_t b);
    void from(std::size_t i) { range(i, i), to_end = true; }
    bool covers(std::size_t i) const { return !empty() && i >= first && (to_end || i <= last); }
};

class Document {
public:
    // line_length: where typing wraps; tab_size: the distance of tab stops.
    Document(std::string_view text, std::size_t line_length, std::size_t tab_size);

    std::string text() const { return lines_.str(); }
    const TextLines& lines() const { return lines_; }
    // The lines handed over whole, as the document ends (one empty line stays).
    TextLines take_lines() { return std::exchange(lines_, TextLines{}); }
    std::size_t line_count() const { return lines_.count(); }
    const std::string& line_text(std::size_t i) const { return lines_[i].text; }

    Pos cursor() const { return cursor_; }
    // Puts the cursor on a line of the text (held to the last one).
    void set_cursor(Pos p);
    bool changed() const { return changed_; }

    // What the text changed since the last call; the caller redraws it.
    Damage take_damage();

    // Editing keys.
    void type(unsigned char ch, bool insert);
    void enter(bool insert);
    void tab(bool insert);
    void backspace();
    void del();
    void delete_line();        // Ctrl-Y
    void delete_word_right();  // Ctrl-T
    void reformat();           // Ctrl-B

    // The lines an editing key at the cursor can change, first and last:
    // the paragraphs of the lines above and below the cursor's.
    std::pair<std::size_t, std::size_t> reach() const;
    // Lines [first, first + count) become `lines` (undo and redo).
    void splice(std::size_t first, std::size_t count, const std::vector<Line>& lines);
    // Replaces characters of one line; the line keeps its length limit as
    // a line of an imported text does, laid out again only when edited.
    void replace(Pos at, std::size_t length, std::string_view with);

    // Cursor keys.
    void up();
    void down();
    void left();
    void right();
    void home() { cursor_.col = 0; }
    void end() { cursor_.col = cur().text.size(); }
    void lines_up(std::size_t n);
    void lines_down(std::size_t n);
    void text_start() { cursor_ = Pos{}; }
    void text_end();
    void word_left();
    void word_right();

private:
    Line& cur() { return lines_[cursor_.line]; }
    const Line& cur() const { return lines_[cursor_.line]; }
    void fill_to_cursor();
    // After the current line's characters changed: wraps its paragraph
    // when it is soft-wrapped or the line has grown too long.
    void rewrap(std::size_t line);
    void note(const Reflow& r);
    void join_next();

    TextLines lines_;
    Pos cursor_;
    std::size_t line_length_;
    std::size_t tab_size_;
    bool changed_ = false;
    Damage damage_;
};

}  // namespace vk::edit
