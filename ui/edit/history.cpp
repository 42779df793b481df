/*
 * Records edits as replaced runs of lines and replays them backwards or forwards on a document. A
 * capture copies the lines before an edit and afterwards reduces them to what really differs;
 * recording then merges that change into the last step, adds it to the open group's step or starts
 * a new step. Undo and redo move steps between two stacks, and each step fits only the text its
 * neighbours leave behind. That is why a new change discards the undone steps, and why a text
 * altered between two editor runs is recorded as a step too.
 */
#include "ui/edit/history.h"

#include <algorithm>
#include <iterator>

#include "ui/edit/document.h"

namespace vk::edit {

namespace {

// The break counts as well, so a line whose ending alone changed is still a difference.
bool same(const Line& a, const Line& b) { return a.end == b.end && a.text == b.text; }

std::ptrdiff_t at(std::size_t i) { return static_cast<std::ptrdiff_t>(i); }

// vec[from, to) := src, in place, so that a step growing at its end (a
// word being typed, a paste) costs what was added, not its whole size.
void replace_range(std::vector<Line>& vec, std::size_t from, std::size_t to, std::vector<Line>&& src) {
    // The lines both runs have in common are overwritten; only the surplus is inserted or erased.
    // Replacing 2 lines by 5 overwrites 2 and inserts 3.
    std::size_t n = to - from, m = src.size(), common = std::min(n, m);
    for (std::size_t i = 0; i < common; ++i) vec[from + i] = std::move(src[i]);
    if (m > n)
        vec.insert(vec.begin() + at(from + n), std::make_move_iterator(src.begin() + at(n)),
                   std::make_move_iterator(src.end()));
    else
        vec.erase(vec.begin() + at(from + m), vec.begin() + at(to));
}

// The change from lines [a0, a1) to [b0, b1), starting at line `first`,
// without the lines it left as they were at either end.
template <class A, class B>
Change between(std::size_t first, A a0, A a1, B b0, B b1) {
    while (a0 != a1 && b0 != b1 && same(*a0, *b0)) ++a0, ++b0, ++first;
    while (a0 != a1 && b0 != b1 && same(*(a1 - 1), *(b1 - 1))) --a1, --b1;
    // What remains is the smallest run between equal ends; both sides are empty when nothing
    // changed. The front is trimmed first and moves `first` along.
    Change c;
    c.first = first;
    c.before.assign(a0, a1);
    c.after.assign(b0, b1);
    return c;
}

// Whether `next`, made after `last`, touches the lines `last` left.
bool touches(const Change& last, const Change& next) {
    return next.first <= last.first + last.after.size() && next.first + next.before.size() >= last.first;
}

// One change doing both: `last`, then `next`, which touches it.
void merge(Change& last, Change&& next) {
    std::size_t f = last.first, g = next.first;
    std::size_t last_end = f + last.after.size(), next_end = g + next.before.size();
    std::vector<Line>& seen = next.before;
    // Lines only `next` saw were as `last` found them.
    if (next_end > last_end)
        last.before.insert(last.before.end(), std::make_move_iterator(seen.begin() + at(last_end - g)),
                           std::make_move_iterator(seen.end()));
    if (g < f)
        last.before.insert(last.before.begin(), std::make_move_iterator(seen.begin()),
                           std::make_move_iterator(seen.begin() + at(f - g)));
    // Positions in last.after count from f. The ranges must touch, or these unsigned differences
    // would wrap around.
    replace_range(last.after, g > f ? g - f : 0, std::min(next_end, last_end) - f, std::move(next.after));
    last.first = std::min(f, g);
}

void apply(Document& doc, std::size_t first, std::size_t count, const std::vector<Line>& lines) {
    doc.splice(first, count, lines);
}

}  // namespace

Capture::Capture(const TextLines& text, std::size_t first, std::size_t last, Pos cursor)
    : first_(first), count_before_(text.count()), cursor_(cursor) {
    lines_.assign(text.begin() + at(first), text.begin() + at(last + 1));
}

bool Capture::finish(const TextLines& text, Change& out) {
    // Lines outside the captured range must not have changed, so the whole difference in count
    // belongs to it: 3 captured lines in a text grown from 100 to 102 are now 5.
    std::size_t count = lines_.size() + text.count() - count_before_;
    auto from = text.begin() + at(first_);
    out = between(first_, lines_.begin(), lines_.end(), from, from + at(count));
    return !out.before.empty() || !out.after.empty();
}

void History::push(Step step) {
    undone_.clear();
    done_.push_back(std::move(step));
    while (done_.size() > limit_) done_.pop_front();
}

void History::record(Change change, Pos before, Pos after, bool extend) {
    // Needed here as well as in push(), because a change that joins the last step returns before
    // reaching it.
    undone_.clear();
    // The first change of a group opens a new step even with `extend` set; the later ones join it.
    bool joins = group_open_ ? group_started_ : extend;
    if (joins && !done_.empty()) {
        Step& s = done_.back();
        if (touches(s.changes.back(), change)) {
            merge(s.changes.back(), std::move(change));
            s.cursor_after = after;
            return;
        }
        if (group_open_) {  // a change elsewhere in the text, in the same step
            s.changes.push_back(std::move(change));
            s.cursor_after = after;
            return;
        }
    }
    Step s;
    s.changes.push_back(std::move(change));
    s.cursor_before = before;
    s.cursor_after = after;
    push(std::move(s));
    group_started_ = group_open_;
}

void History::begin_group() {
    group_open_ = true;
    group_started_ = false;
}

void History::end_group() {
    group_open_ = false;
    group_started_ = false;
}

bool History::undo(Document& doc) {
    // The step about to move may be the open group's own, so nothing recorded later may join it.
    end_group();
    if (done_.empty()) return false;
    Step s = std::move(done_.back());
    done_.pop_back();
    // Last change first, because the line numbers of each change count in the text the earlier
    // ones had made.
    for (auto c = s.changes.rbegin(); c != s.changes.rend(); ++c) apply(doc, c->first, c->after.size(), c->before);
    doc.set_cursor(s.cursor_before);
    undone_.push_back(std::move(s));
    return true;
}

bool History::redo(Document& doc) {
    end_group();
    if (undone_.empty()) return false;
    Step s = std::move(undone_.back());
    undone_.pop_back();
    for (const Change& c : s.changes) apply(doc, c.first, c.before.size(), c.after);
    doc.set_cursor(s.cursor_after);
    // Not through push(), which would throw away the steps still waiting to be redone.
    done_.push_back(std::move(s));
    return true;
}

void History::resume(const TextLines& text) {
    end_group();
    if (!has_left_) return;
    has_left_ = false;
    Change c = between(0, left_.begin(), left_.end(), text.begin(), text.end());
    left_ = TextLines{};
    // The text came back as it was left, so the undone steps still fit and are kept.
    if (c.before.empty() && c.after.empty()) return;
    Pos at{c.first, 0};
    Step s;
    s.changes.push_back(std::move(c));
    s.cursor_before = s.cursor_after = at;
    push(std::move(s));
}

}  // namespace vk::edit
