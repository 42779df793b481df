// The memo editor's text: CP437 bytes cut into lines, each line keeping the
// break that ended it in the text, so that a text comes back byte for byte
// as it went in apart from what was edited.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace vk::edit {

enum class Break : uint8_t {
    None,  // the last line of the text
    Hard,  // CR LF: a line break typed by the user
    Soft,  // 141 LF: the editor's own word wrap, re-flowed as the text changes
    Lf,    // a lone LF from an imported text, shown as a break and kept
};

std::string_view break_bytes(Break b);

// A place in the text: line and column, both from 0. The column may stand
// past the end of its line; typing there fills the gap with blanks.
struct Pos {
    std::size_t line = 0, col = 0;
    friend bool operator==(const Pos&, const Pos&) = default;
};

struct Line {
    std::string text;
    Break end = Break::None;
};

// Never empty: an empty text is one empty line. The lines are kept in a
// gap buffer: the unused slots stand where the last line was put or taken
// away, so that lines come and go at the cursor without moving the
// thousands of lines behind it; only moving the gap elsewhere costs the
// lines between.
class TextLines {
public:
    class const_iterator;

    TextLines() : store_(1) {}
    static TextLines parse(std::string_view text);
    std::string str() const;

    std::size_t count() const { return store_.size() - gap_size_; }
    Line& operator[](std::size_t i) { return store_[slot(i)]; }
    const Line& operator[](std::size_t i) const { return store_[slot(i)]; }
    const_iterator begin() const;
    const_iterator end() const;

    // New lines before line `at` (at == count() appends).
    void insert(std::size_t at, Line line);
    void insert_blank(std::size_t at, std::size_t n);
    template <class It>
    void insert(std::size_t at, It first, It last);
    void push_back(Line line) { insert(count(), std::move(line)); }
    // Takes lines [first, last) away; the text may be left without lines
    // for a moment, and the caller gives it one again.
    void erase(std::size_t first, std::size_t last);

private:
    std::size_t slot(std::size_t i) const { return i < gap_ ? i : i + gap_size_; }
    // Moves the gap to stand before line `at`, with room for n lines.
    void open_gap(std::size_t at, std::size_t n);

    std::vector<Line> store_;
    std::size_t gap_ = 0, gap_size_ = 0;  // the unused slots [gap_, gap_ + gap_size_)
};

// The lines in order, as a random-access range over the gap buffer.
class TextLines::const_iterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Line;
    using difference_type = std::ptrdiff_t;
    using pointer = const Line*;
    using reference = const Line&;

    const_iterator() = default;
    const_iterator(const TextLines* t, std::size_t i) : t_(t), i_(i) {}
    reference operator*() const { return (*t_)[i_]; }
    pointer operator->() const { return &(*t_)[i_]; }
    reference operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++() { return ++i_, *this; }
    const_iterator& operator--() { return --i_, *this; }
    const_iterator operator++(int) { const_iterator was = *this; ++i_; return was; }
    const_iterator operator--(int) { const_iterator was = *this; --i_; return was; }
    const_iterator& operator+=(difference_type n) { return i_ = static_cast<std::size_t>(diff() + n), *this; }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
    friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
    friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.diff() - b.diff(); }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

private:
    difference_type diff() const { return static_cast<difference_type>(i_); }
    const TextLines* t_ = nullptr;
    std::size_t i_ = 0;
};

template <class It>
void TextLines::insert(std::size_t at, It first, It last) {
    auto n = static_cast<std::size_t>(std::distance(first, last));
    open_gap(at, n);
    std::copy(first, last, store_.begin() + static_cast<std::ptrdiff_t>(gap_));
    gap_ += n, gap_size_ -= n;
}

inline TextLines::const_iterator TextLines::begin() const { return {this, 0}; }
inline TextLines::const_iterator TextLines::end() const { return {this, count()}; }

}  // namespace vk::edit
