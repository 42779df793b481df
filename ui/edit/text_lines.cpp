#include "ui/edit/text_lines.h"

#include <algorithm>

namespace vk::edit {

namespace {
constexpr char kCr = '\r', kLf = '\n', kSoftCr = static_cast<char>(141);
std::ptrdiff_t at(std::size_t i) { return static_cast<std::ptrdiff_t>(i); }
}  // namespace

std::string_view break_bytes(Break b) {
    switch (b) {
        case Break::Hard: return "\r\n";
        case Break::Soft: return "\x8d\n";
        case Break::Lf: return "\n";
        case Break::None: break;
    }
    return "";
}

TextLines TextLines::parse(std::string_view text) {
    TextLines t;
    t.store_.clear();
    t.store_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), kLf)) + 1);
    std::size_t start = 0;
    for (std::size_t i; (i = text.find(kLf, start)) != std::string_view::npos;) {
        Break b = Break::Lf;
        std::size_t end = i;
        if (i > start && text[i - 1] == kCr) b = Break::Hard, end = i - 1;
        else if (i > start && text[i - 1] == kSoftCr) b = Break::Soft, end = i - 1;
        t.store_.push_back(Line{std::string(text.substr(start, end - start)), b});
        start = i + 1;
    }
    t.store_.push_back(Line{std::string(text.substr(start)), Break::None});
    t.gap_ = t.store_.size();
    return t;
}

std::string TextLines::str() const {
    std::size_t size = 0;
    for (const Line& l : *this) size += l.text.size() + 2;
    std::string out;
    out.reserve(size);
    for (const Line& l : *this) {
        out += l.text;
        out += break_bytes(l.end);
    }
    return out;
}

void TextLines::open_gap(std::size_t to, std::size_t n) {
    auto s = store_.begin();
    // With no slots free there is nothing to carry over (and moving lines
    // onto themselves would empty them).
    if (gap_size_ > 0 && to < gap_)
        std::move_backward(s + at(to), s + at(gap_), s + at(gap_ + gap_size_));
    else if (gap_size_ > 0 && to > gap_)
        std::move(s + at(gap_ + gap_size_), s + at(to + gap_size_), s + at(gap_));
    gap_ = to;
    if (gap_size_ >= n) return;
    // Grows by a share of the text, so that a long run of new lines moves
    // the lines behind the gap only now and then.
    std::size_t grow = std::max(n - gap_size_, count() / 4 + 16);
    std::vector<Line> bigger;
    bigger.reserve(store_.size() + grow);
    std::move(s, s + at(gap_), std::back_inserter(bigger));
    bigger.resize(gap_ + gap_size_ + grow);
    std::move(s + at(gap_ + gap_size_), store_.end(), std::back_inserter(bigger));
    store_ = std::move(bigger);
    gap_size_ += grow;
}

void TextLines::insert(std::size_t to, Line line) {
    open_gap(to, 1);
    store_[gap_++] = std::move(line);
    --gap_size_;
}

void TextLines::insert_blank(std::size_t to, std::size_t n) {
    open_gap(to, n);
    std::fill_n(store_.begin() + at(gap_), n, Line{});
    gap_ += n, gap_size_ -= n;
}

void TextLines::erase(std::size_t first, std::size_t last) {
    if (last <= first) return;
    open_gap(last, 0);
    // The slots join the gap empty, so a deleted text holds no memory.
    std::fill(store_.begin() + at(first), store_.begin() + at(last), Line{});
    gap_size_ += last - first;
    gap_ = first;
}

}  // namespace vk::edit
