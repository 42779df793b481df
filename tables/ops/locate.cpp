/*
 * Finds the first record meeting a condition, and later the next one, by walking a scope that ends
 * at the first match. The conditions are stored in the work area, so each area continues its own
 * search.
 */
#include "tables/ops/locate.h"

#include "core/errors.h"
#include "core/runtime.h"
#include "tables/workarea.h"

namespace vk {

namespace {

bool search(Runtime& rt, const Scope& s) {
    bool hit = false;
    // Returning false ends the walk at once, which leaves the area on the matching record.
    walk_scope(rt, s, Scope::Kind::All, [&] {
        hit = true;
        return false;
    });
    if (WorkArea* a = rt.areas().current()) a->set_found(hit);
    return hit;
}

}  // namespace

bool locate(Runtime& rt, const Scope& s) {
    WorkArea* a = rt.areas().current();
    // Only the conditions are kept, not the scope's extent: after a LOCATE over NEXT 10, CONTINUE
    // searches on to the end.
    if (a) a->last_locate() = LocateConditions{s.for_cond, s.while_cond, true};
    return search(rt, s);
}

bool continue_locate(Runtime& rt) {
    WorkArea* a = rt.areas().current();
    if (a && !a->last_locate().active) {
        raise_error(rt, RunError{kMiscError, "CONTINUE without LOCATE", "CONTINUE", {}});
        return false;
    }
    if (!a || a->eof()) {
        if (a) a->set_found(false);
        return search(rt, Scope::rest());  // raises the missing table, or finds nothing past the end
    }
    // Without this step the search would find the current match again.
    rt.areas().skip(1);
    Scope rest = Scope::rest();
    rest.for_cond = a->last_locate().for_cond;
    rest.while_cond = a->last_locate().while_cond;
    return search(rt, rest);
}

}  // namespace vk
