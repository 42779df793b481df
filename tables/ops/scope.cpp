#include "tables/ops/scope.h"

#include <limits>

#include "core/errors.h"
#include "core/runtime.h"
#include "tables/workarea.h"

namespace vk {

Scope::Kind effective_scope(const Scope& s, Scope::Kind fallback) {
    if (s.kind != Scope::Kind::Default) return s.kind;
    if (s.while_cond) return Scope::Kind::Rest;
    if (s.for_cond) return Scope::Kind::All;
    return fallback == Scope::Kind::Default ? Scope::Kind::Current : fallback;
}

uint32_t walk_scope(Runtime& rt, const Scope& s, Scope::Kind fallback, const std::function<bool()>& visit) {
    WorkAreas& w = rt.areas();
    if (!w.current()) {
        raise_error(rt, RunError{kDbError, "work area not in use", "", {}});
        return 0;
    }
    // The conditions and the visit may select another area; each step is
    // taken in the area the walk began in.
    const int area = w.selected();
    const Scope::Kind kind = effective_scope(s, fallback);
    uint32_t left = std::numeric_limits<uint32_t>::max();
    switch (kind) {
        case Scope::Kind::All: w.go_top(); break;
        case Scope::Kind::Record: w.go_to(s.n); left = 1; break;
        case Scope::Kind::Next: left = s.n; break;
        case Scope::Kind::Current: left = 1; break;
        default: break;
    }
    uint32_t visited = 0;
    while (left > 0) {
        WorkArea* a = w.reselect(area);
        if (!a || a->eof()) break;
        if (s.while_cond && !s.while_cond()) break;
        if (!s.for_cond || s.for_cond()) {
            ++visited;
            if (!visit()) break;
        }
        if (--left == 0) break;
        // A visit that closed the area has SKIP raise that it is not in use.
        if (WorkArea* here = w.reselect(area)) w.walk_on(*here);
        else w.skip(1);
    }
    w.reselect(area);
    return visited;
}

namespace {

// Holds the writes of an area for a walk; a walk left by an error already
// raised lets them go without raising another.
class HeldWrites {
public:
    HeldWrites(WorkAreas& w, int area) : w_(w), area_(area) { w_.hold_writes(area_); }
    ~HeldWrites() {
        if (!released_) w_.release_writes(area_, nullptr);
    }
    HeldWrites(const HeldWrites&) = delete;
    HeldWrites& operator=(const HeldWrites&) = delete;
    void release(const char* command) {
        released_ = true;
        w_.release_writes(area_, command);
    }

private:
    WorkAreas& w_;
    int area_;
    bool released_ = false;
};

}  // namespace

uint32_t walk_scope_changing(Runtime& rt, const Scope& s, Scope::Kind fallback, const std::function<bool()>& visit,
                             const char* command) {
    WorkAreas& w = rt.areas();
    HeldWrites held(w, w.selected());
    uint32_t visited = walk_scope(rt, s, fallback, visit);
    held.release(command);
    return visited;
}

}  // namespace vk
