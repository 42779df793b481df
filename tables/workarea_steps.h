// What the work-area files share: the area made current while a key or
// filter is evaluated in it, and a command's body guarded against file errors.
#pragma once

#include <algorithm>
#include <vector>

#include "core/runtime.h"
#include "formats/data_error.h"
#include "tables/workarea.h"

namespace vk {

// The area a key or filter is evaluated in is made current for the while.
class WorkAreas::CurrentIs {
public:
    CurrentIs(WorkAreas& w, WorkArea& a) : w_(w), saved_(w.current_) {
        if (w.current() == &a) return;
        for (std::size_t i = 0; i < w.areas_.size(); ++i)
            if (w.areas_[i].get() == &a) w.current_ = static_cast<int>(i);
    }
    ~CurrentIs() { w_.current_ = saved_; }
    CurrentIs(const CurrentIs&) = delete;
    CurrentIs& operator=(const CurrentIs&) = delete;

private:
    WorkAreas& w_;
    int saved_;
};

// Index changes begun and not ended when a step fails are given up: the
// index keeps its mark, so it is built again when next opened or looked
// at, and a shared one's lock goes.
class IndexChanges {
public:
    explicit IndexChanges(std::vector<OpenIndex>&) {}
    ~IndexChanges() {
        for (OpenIndex* ix : begun_) ix->file.abandon_change();
    }
    IndexChanges(const IndexChanges&) = delete;
    IndexChanges& operator=(const IndexChanges&) = delete;
    void begin(OpenIndex& ix) {
        ix.file.begin_change();
        begun_.push_back(&ix);
    }
    void end(OpenIndex& ix) {
        ix.file.end_change();
        begun_.erase(std::remove(begun_.begin(), begun_.end(), &ix), begun_.end());
    }

private:
    std::vector<OpenIndex*> begun_;
};

// Every record lock but that of record n let go (a table lock stays).
inline void release_all_but(lock::RecordLocks& locks, uint32_t n) {
    if (locks.holds_file()) return;
    std::vector<uint32_t> others(locks.records().begin(), locks.records().end());
    for (uint32_t r : others)
        if (r != n) locks.unlock_record(r);
}

// Runs a command's body; a damaged or unwritable file is raised for it.
template <class F>
auto guarded(Runtime& rt, const char* command, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const DataError& e) {
        rt.areas().raise_data_error(e, command);
        return decltype(body())();
    }
}

}  // namespace vk
