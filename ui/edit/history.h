// The editing history: the steps that undo takes back and redo does again.
// A step is one or more changes of runs of lines, so taking back a paste
// of any size costs the lines it touched, not the whole text. The history
// outlives one editor run: a caller that starts the editor again over the
// text it handed back keeps its steps.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "ui/edit/text_lines.h"

namespace vk::edit {

class Document;

// Lines [first, first + before.size()) became `after`.
struct Change {
    std::size_t first = 0;
    std::vector<Line> before, after;
};

struct Step {
    std::vector<Change> changes;  // in the order they were made
    Pos cursor_before, cursor_after;
};

// The lines an edit may touch, copied before it; finish() turns them into
// the change the edit made (nothing when it left them as they were).
class Capture {
public:
    Capture(const TextLines& text, std::size_t first, std::size_t last, Pos cursor);
    bool finish(const TextLines& text, Change& out);
    Pos cursor_before() const { return cursor_; }

private:
    std::size_t first_;
    std::size_t count_before_;  // lines of the whole text before the edit
    std::vector<Line> lines_;
    Pos cursor_;
};

class History {
public:
    // At least `limit` steps are kept; the oldest go first.
    explicit History(std::size_t limit = 10000) : limit_(limit) {}

    // Adds a change. With `extend` it joins the last step when it touches
    // the same lines (a typed word); inside a group it always joins.
    void record(Change change, Pos before, Pos after, bool extend);
    // Everything recorded between begin and end is one step.
    void begin_group();
    void end_group();
    bool in_group() const { return group_open_; }

    bool can_undo() const { return !done_.empty(); }
    bool can_redo() const { return !undone_.empty(); }
    // Take the last step back / do the last undone step again.
    bool undo(Document& doc);
    bool redo(Document& doc);
    std::size_t steps() const { return done_.size(); }

    // An editor run ends with this text; the next run starts over the text
    // it is given. Whatever changed the text in between becomes a step of
    // its own, so the steps before it still fit.
    void leave(TextLines text) { left_ = std::move(text); has_left_ = true; }
    void resume(const TextLines& text);

private:
    void push(Step step);
    std::size_t limit_;
    std::deque<Step> done_, undone_;
    bool group_open_ = false;
    bool group_started_ = false;  // the group has its step in done_
    TextLines left_;
    bool has_left_ = false;
};

}  // namespace vk::edit
