#include "ui/edit/document.h"

#include <algorithm>

namespace vk::edit {

namespace {
bool blank(char c) { return c == ' '; }
std::ptrdiff_t at(std::size_t i) { return static_cast<std::ptrdiff_t>(i); }
}  // namespace

void Damage::range(std::size_t a, std::size_t b) {
    if (empty()) {
        first = a, last = b;
        return;
    }
    first = std::min(first, a);
    last = std::max(last, b);
}

Document::Document(std::string_view text, std::size_t line_length, std::size_t tab_size)
    : lines_(TextLines::parse(text)),
      line_length_(std::max<std::size_t>(line_length, 1)),
      tab_size_(std::max<std::size_t>(tab_size, 1)) {}

void Document::set_cursor(Pos p) {
    p.line = std::min(p.line, lines_.count() - 1);
    cursor_ = p;
}

Damage Document::take_damage() {
    Damage d = damage_;
    damage_ = Damage{};
    return d;
}

void Document::fill_to_cursor() {
    std::string& t = cur().text;
    if (t.size() < cursor_.col) t.resize(cursor_.col, ' ');
}

void Document::note(const Reflow& r) {
    if (r.added != 0)
        damage_.from(r.first);
    else if (r.rewritten > 0)
        damage_.range(r.first, r.first + r.rewritten - 1);
}

void Document::rewrap(std::size_t line) {
    changed_ = true;
    damage_.line(line);
    bool soft = lines_[line].end == Break::Soft || (line > 0 && lines_[line - 1].end == Break::Soft);
    if (soft || lines_[line].text.size() > line_length_)
        note(reflow_after_edit(lines_, line, line_length_, cursor_));
}

void Document::type(unsigned char ch, bool insert) {
    fill_to_cursor();
    std::string& t = cur().text;
    if (insert || cursor_.col >= t.size())
        t.insert(t.begin() + at(cursor_.col), static_cast<char>(ch));
    else
        t[cursor_.col] = static_cast<char>(ch);
    ++cursor_.col;
    rewrap(cursor_.line);
}

void Document::enter(bool insert) {
    TextLines& ls = lines_;
    std::size_t line = cursor_.line;
    changed_ = changed_ || insert || line + 1 == ls.count();
    if (!insert) {
        // Overwrite: to the start of the next line, adding one at the end.
        if (line + 1 == ls.count()) {
            ls[line].end = Break::Hard;
            ls.push_back(Line{});
            damage_.from(line);
        }
        cursor_ = Pos{line + 1, 0};
        return;
    }
    std::size_t c = std::min(cursor_.col, ls[line].text.size());
    Line rest{ls[line].text.substr(c), ls[line].end};
    ls[line].text.resize(c);
    ls[line].end = Break::Hard;
    ls.insert(line + 1, std::move(rest));
    cursor_ = Pos{line + 1, 0};
    damage_.from(line);
    // Both halves may now lay out differently: the first can take a word
    // back from the line before it, the second starts a paragraph.
    if (line > 0 && ls[line - 1].end == Break::Soft) note(reflow_after_edit(lines_, line, line_length_, cursor_));
    if (cur().end == Break::Soft || cur().text.size() > line_length_)
        note(reflow_after_edit(lines_, cursor_.line, line_length_, cursor_));
}

void Document::tab(bool insert) {
    std::size_t stop = (cursor_.col / tab_size_ + 1) * tab_size_;
    if (!insert) {
        cursor_.col = stop;
        return;
    }
    fill_to_cursor();
    cur().text.insert(cursor_.col, stop - cursor_.col, ' ');
    cursor_.col = stop;
    rewrap(cursor_.line);
}

void Document::join_next() {
    TextLines& ls = lines_;
    std::size_t line = cursor_.line;
    fill_to_cursor();
    ls[line].text += ls[line + 1].text;
    ls[line].end = ls[line + 1].end;
    ls.erase(line + 1, line + 2);
    damage_.from(line);
    rewrap(line);
}

void Document::backspace() {
    std::string& t = cur().text;
    if (cursor_.col > t.size()) {
        --cursor_.col;  // in the blank space past the end: only a move
        return;
    }
    if (cursor_.col > 0) {
        t.erase(--cursor_.col, 1);
        rewrap(cursor_.line);
        return;
    }
    if (cursor_.line == 0) return;
    Line& prev = lines_[cursor_.line - 1];
    if (prev.end == Break::Soft && !prev.text.empty()) {
        // A wrapped line: the character before the cursor ends the line above.
        prev.text.pop_back();
        cursor_ = Pos{cursor_.line - 1, prev.text.size()};
        rewrap(cursor_.line);
        return;
    }
    cursor_ = Pos{cursor_.line - 1, prev.text.size()};
    join_next();
}

void Document::del() {
    std::string& t = cur().text;
    if (cursor_.col < t.size()) {
        t.erase(cursor_.col, 1);
        rewrap(cursor_.line);
        return;
    }
    if (cursor_.line + 1 == lines_.count()) return;
    if (cur().end == Break::Soft && cursor_.col == t.size()) {
        // The character after the cursor begins the line below.
        Line& next = lines_[cursor_.line + 1];
        if (!next.text.empty()) {
            next.text.erase(0, 1);
            rewrap(cursor_.line + 1);
            return;
        }
    }
    join_next();
}

void Document::delete_line() {
    TextLines& ls = lines_;
    std::size_t line = cursor_.line;
    damage_.from(line);
    if (ls.count() == 1) {
        changed_ = changed_ || !ls[0].text.empty();
        ls[0] = Line{};
        return;
    }
    changed_ = true;
    Break gone = ls[line].end;
    ls.erase(line, line + 1);
    // The line above takes over the break it led into, so that paragraphs
    // stay apart and the last line of the text ends with nothing.
    if (line > 0 && (ls[line - 1].end == Break::Soft || line == ls.count())) ls[line - 1].end = gone;
    if (line == ls.count()) {
        ls[line - 1].end = Break::None;
        cursor_.line = line - 1;
    }
    // What is left of a wrapped paragraph closes up.
    std::size_t at_line = cursor_.line;
    if (lines_[at_line].end == Break::Soft || (at_line > 0 && lines_[at_line - 1].end == Break::Soft))
        note(reflow_after_edit(lines_, at_line, line_length_, cursor_));
}

void Document::delete_word_right() {
    std::string& t = cur().text;
    if (cursor_.col >= t.size()) {
        if (cursor_.line + 1 < lines_.count()) join_next();
        return;
    }
    std::size_t e = cursor_.col;
    while (e < t.size() && !blank(t[e])) ++e;
    while (e < t.size() && blank(t[e])) ++e;
    t.erase(cursor_.col, e - cursor_.col);
    rewrap(cursor_.line);
}

void Document::reformat() {
    Reflow r = reformat_paragraph(lines_, cursor_.line, line_length_, cursor_);
    changed_ = changed_ || r.changed;
    note(r);
}

std::pair<std::size_t, std::size_t> Document::reach() const {
    std::size_t c = cursor_.line, last_line = lines_.count() - 1;
    std::size_t first = c > 0 ? c - 1 : 0, last = std::min(c + 1, last_line);
    while (first > 0 && lines_[first - 1].end == Break::Soft) --first;
    while (last < last_line && lines_[last].end == Break::Soft) ++last;
    return {first, last};
}

void Document::splice(std::size_t first, std::size_t count, const std::vector<Line>& lines) {
    // Lines that only change stay in their slots, so an undo of changes
    // spread over the text does not carry the store's gap to each of them.
    std::size_t common = std::min(count, lines.size());
    for (std::size_t k = 0; k < common; ++k) lines_[first + k] = lines[k];
    if (lines.size() > count)
        lines_.insert(first + count, lines.begin() + at(count), lines.end());
    else
        lines_.erase(first + common, first + count);
    if (lines_.count() == 0) lines_.push_back(Line{});
    changed_ = true;
    if (lines.size() == count)
        damage_.range(first, first + count - (count > 0 ? 1 : 0));
    else
        damage_.from(first);
}

void Document::replace(Pos p, std::size_t length, std::string_view with) {
    std::string& t = lines_[p.line].text;
    if (p.col > t.size()) return;
    t.replace(p.col, std::min(length, t.size() - p.col), with);
    changed_ = true;
    damage_.line(p.line);
}

void Document::up() {
    if (cursor_.line > 0) --cursor_.line;
}

void Document::down() {
    if (cursor_.line + 1 < lines_.count()) ++cursor_.line;
}

void Document::left() {
    if (cursor_.col > 0) {
        --cursor_.col;
    } else if (cursor_.line > 0) {
        --cursor_.line;
        end();
    }
}

void Document::right() {
    // The cursor may stand in the blank space past the end of a line, as
    // far as the line length.
    if (cursor_.col < std::max(line_length_, cur().text.size())) ++cursor_.col;
}

void Document::lines_up(std::size_t n) { cursor_.line -= std::min(n, cursor_.line); }

void Document::lines_down(std::size_t n) {
    cursor_.line = std::min(cursor_.line + n, lines_.count() - 1);
}

void Document::text_end() {
    cursor_.line = lines_.count() - 1;
    end();
}

void Document::word_left() {
    Pos p = cursor_;
    p.col = std::min(p.col, lines_[p.line].text.size());
    // Back over blanks (and line starts), then to the start of that word.
    for (;;) {
        const std::string& t = lines_[p.line].text;
        while (p.col > 0 && blank(t[p.col - 1])) --p.col;
        if (p.col > 0) {
            while (p.col > 0 && !blank(t[p.col - 1])) --p.col;
            break;
        }
        if (p.line == 0 || cursor_.line != p.line) break;
        --p.line;
        p.col = lines_[p.line].text.size();
    }
    cursor_ = p;
}

void Document::word_right() {
    Pos p = cursor_;
    const std::string* t = &lines_[p.line].text;
    if (p.col < t->size()) {
        while (p.col < t->size() && !blank((*t)[p.col])) ++p.col;
        while (p.col < t->size() && blank((*t)[p.col])) ++p.col;
        if (p.col < t->size()) {
            cursor_ = p;
            return;
        }
    }
    // No further word on this line: the first word of the next line.
    if (p.line + 1 < lines_.count()) {
        ++p.line;
        t = &lines_[p.line].text;
        p.col = 0;
        while (p.col < t->size() && blank((*t)[p.col])) ++p.col;
    } else {
        p.col = t->size();
    }
    cursor_ = p;
}

}  // namespace vk::edit
