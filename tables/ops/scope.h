// The records a command works on: a scope (ALL, NEXT n, RECORD n, REST)
// with FOR and WHILE conditions, walked in the current area's order.
#pragma once

#include <cstdint>
#include <functional>

namespace vk {

class Runtime;

using Condition = std::function<bool()>;

struct Scope {
    enum class Kind {
        Default,  // none given: the command's own default
        All,      // from the top to the end
        Next,     // n records from the current one
        Record,   // record n only
        Rest,     // from the current record to the end
        Current,  // the current record only (DISPLAY, REPLACE, DELETE without a scope)
    };
    Kind kind = Kind::Default;
    uint32_t n = 0;          // for Next and Record
    Condition for_cond;      // empty: every record in the scope
    Condition while_cond;    // empty: no WHILE; else the walk stops at the first record failing it

    static Scope all() { return Scope{Kind::All, 0, {}, {}}; }
    static Scope next(uint32_t n) { return Scope{Kind::Next, n, {}, {}}; }
    static Scope record(uint32_t n) { return Scope{Kind::Record, n, {}, {}}; }
    static Scope rest() { return Scope{Kind::Rest, 0, {}, {}}; }
};

// The scope a command actually walks: a given one as it is; none given
// means REST when there is a WHILE, ALL when there is a FOR, else `fallback`.
Scope::Kind effective_scope(const Scope& s, Scope::Kind fallback);

// Calls visit on each record of the current area in scope that meets the
// FOR condition; visit returns false to end the walk early. The records are
// taken in the controlling index's order, without the filtered and (with SET
// DELETED ON) the deleted ones. The area stays where the walk ended: past
// the end after ALL and REST, on the last record taken after NEXT, on the
// first record failing WHILE. Returns how many records visit was called on;
// with no table open the run time's error is raised and 0 returned.
uint32_t walk_scope(Runtime& rt, const Scope& s, Scope::Kind fallback, const std::function<bool()>& visit);

// walk_scope for a command that changes the records it visits (REPLACE,
// DELETE, RECALL): the changed records of the walked table are written in
// runs, and all of them are in its file when this returns; a failed write
// is raised for `command`.
uint32_t walk_scope_changing(Runtime& rt, const Scope& s, Scope::Kind fallback, const std::function<bool()>& visit,
                             const char* command);

}  // namespace vk
