// Shared use: record and table locks, and reading afresh what other programs wrote.
#include "tables/workarea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "tables/data_raise.h"
#include "formats/dospath.h"
#include "formats/dates.h"
#include "core/errors.h"
#include "formats/numtext.h"
#include "core/runtime.h"
#include "formats/textfns.h"
#include "tables/ops/maintenance.h"
#include "tables/workarea_steps.h"

namespace vk {

// Keeps a table that several programs use in step with what the others write, and takes and checks
// the locks that changes need. A table not opened shared needs no locks, so the checks and lock
// requests on it succeed at once. may_change and need_exclusive raise an error when a command
// lacks its lock or exclusive use. lock_record and lock_table take the lock first and reread
// afterwards, so that nobody can change the data between the reading and the lock.
void WorkAreas::refresh(WorkArea& a) {
    if (!a.table_.shared()) return;
    // What was read may be another program's past.
    if (a.table_.refresh()) a.blocks_.forget();
    // The table is refreshed before its indexes, because a rebuild makes keys for as many records
    // as the table then counts.
    for (OpenIndex& ix : a.indexes_)
        if (ix.file.look_afresh()) rebuild(a, ix);
}

void WorkAreas::refresh_current() {
    if (WorkArea* a = current()) guarded(rt_, "LASTREC", [&] { refresh(*a); });
}

bool WorkAreas::may_change(WorkArea& a, const char* command) {
    if (!a.table_.shared() || a.table_.locks().holds(a.recno_)) return true;
    raise_error(rt_, RunError{kDbError, "lock required", command, {Value(a.table_.path())}});
    return false;
}

bool WorkAreas::need_exclusive(const char* command) {
    WorkArea* a = current();
    // With no area open this answers true; reindex and index_on have already dealt with that case
    // through need_table.
    if (!a || !a->table_.shared()) return true;
    raise_error(rt_, RunError{kDbError, "exclusive use required", command, {Value(a->table_.path())}});
    return false;
}

bool WorkAreas::lock_record(bool alone, uint32_t n, bool named) {
    WorkArea* a = current();
    if (!a) return false;
    if (!a->table_.shared()) return true;
    if (n == 0) n = a->recno_;
    guarded(rt_, "RLOCK", [&] { refresh(*a); });  // records another program appended count
    lock::RecordLocks& locks = a->table_.locks();
    // While the whole file is locked, a request to lock one record alone takes the second branch
    // and lets no other lock go.
    if (alone && !locks.holds_file()) {
        // RLOCK() lets the area's other locks go; a refused one keeps them.
        if (n < 1 || n > a->lastrec() || !locks.lock_record(n, named)) return false;
        release_all_but(locks, n);
    } else if (n < 1 || n > a->lastrec() || !locks.lock_record(n, named)) {
        return false;
    }
    // The program sees the record as the program that changed it last left it.
    if (n == a->recno_ && !a->eof_)
        guarded(rt_, "RLOCK", [&] {
            // The blocks are forgotten first, or load could be answered from bytes read before the
            // lock was held.
            a->blocks_.forget();
            a->load(n);
        });
    return true;
}

long WorkAreas::holder(uint32_t n) {
    WorkArea* a = current();
    return a && a->table_.shared() ? lock::holder(a->table_.descriptor().get(), n) : 0;
}

bool WorkAreas::lock_table() {
    WorkArea* a = current();
    if (!a) return false;
    if (!a->table_.shared()) return true;
    if (!a->table_.locks().lock_file()) return false;
    guarded(rt_, "FLOCK", [&] {
        refresh(*a);
        a->blocks_.forget();
        // At end of file there is no record to read again, so the area stays there.
        if (!a->eof_) a->load(a->recno_);
    });
    return true;
}

void WorkAreas::unlock(uint32_t n) {
    WorkArea* a = current();
    if (!a || !a->table_.shared()) return;
    // Zero means every lock here, whereas in lock_record it means the current record.
    if (n == 0)
        a->table_.locks().unlock_all();
    else
        a->table_.locks().unlock_record(n);
}

void WorkAreas::unlock_all_areas() {
    for (auto& a : areas_)
        if (a && a->table_.shared()) a->table_.locks().unlock_all();
}

std::vector<uint32_t> WorkAreas::locked_records() {
    WorkArea* a = current();
    if (!a || !a->table_.shared()) return {};
    const auto& held = a->table_.locks().records();
    // The caller gets a copy, which later locking and unlocking does not alter.
    return std::vector<uint32_t>(held.begin(), held.end());
}

}  // namespace vk
