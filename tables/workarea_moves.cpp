// Moving through a table: GO, SKIP and SEEK in the order of its index.
#include "tables/workarea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "formats/dospath.h"
#include "formats/dates.h"
#include "core/errors.h"
#include "formats/numtext.h"
#include "core/runtime.h"
#include "formats/textfns.h"
#include "tables/ops/maintenance.h"
#include "tables/workarea_steps.h"

namespace vk {

// Moves an area's record pointer in the order of its controlling index, or by record number
// without one, passing over records that the filter or SET DELETED hides. step goes one record on
// whether it shows or not, and first_visible finds an end of the table; the moves repeat step
// until visible() agrees. They refresh a shared table before they move, set the found and bof
// flags, and follow relations last, so that children are placed by the final record. Record
// lastrec() + 1 stands for end of file.
bool WorkAreas::visible(WorkArea& a) {
    if (a.eof_) return false;
    if (rt_.settings().on(Setting::Deleted) && a.deleted()) return false;
    if (!a.filter_) return true;
    CurrentIs here(*this, a);
    return a.filter_->eval(rt_).logical();
}

void WorkAreas::land(WorkArea& a, OpenIndex& ix, const IndexEntry& e) {
    // Another program puts an appended record's keys in under the table's
    // update lock and counts the record only as it lets that lock go: the
    // count read once the lock is free holds every record its keys name.
    if (e.recno > a.lastrec() && a.table_.shared() && a.table_.refresh()) a.blocks_.forget();
    // An entry must name a record from 1 to the count; any other is reported as a corrupted index
    // before the area moves.
    if (e.recno < 1 || e.recno > a.lastrec())
        throw DataError(DataError::Kind::CorruptIndex, ix.file.path(),
                        "index file corrupted: record " + std::to_string(e.recno) + " not in the table");
    a.land(e);
}

// One record on in the area's order, visible or not; false at either end.
bool WorkAreas::step(WorkArea& a, bool forward) {
    const uint32_t count = a.lastrec();
    if (OpenIndex* ix = a.controlling()) {
        std::optional<IndexEntry> e;
        if (a.eof_) {
            e = forward ? std::nullopt : ix->file.last();
        } else {
            // The remembered entry serves while it names the current record. After a move by
            // record number it may not, and then the key is worked out from the record to find its
            // place in the index.
            IndexEntry at = a.index_at_ && a.index_at_->recno == a.recno_ ? *a.index_at_ : IndexEntry{key_of(a, *ix), a.recno_};
            e = forward ? ix->file.next(at.key, at.recno) : ix->file.prev(at.key, at.recno);
        }
        if (!e) return false;
        land(a, *ix, *e);
        return true;
    }
    // By record number, with 5 records: forward from 5 and back from 1 both fail, and back from
    // end of file loads 5.
    if (forward) {
        if (a.eof_ || a.recno_ >= count) return false;
        a.load(a.recno_ + 1);
    } else {
        if (a.eof_) {
            if (count == 0) return false;
            a.load(count);
        } else {
            if (a.recno_ <= 1) return false;
            a.load(a.recno_ - 1);
        }
    }
    return true;
}

void WorkAreas::first_visible(WorkArea& a, bool from_top) {
    const uint32_t count = a.lastrec();
    if (OpenIndex* ix = a.controlling()) {
        std::optional<IndexEntry> e = from_top ? ix->file.first() : ix->file.last();
        if (!e) return a.load(count + 1);
        land(a, *ix, *e);
    } else {
        // In an empty table record 1 is already lastrec() + 1, so going to the top ends at end of
        // file.
        a.load(from_top ? 1 : count);
    }
    // The search goes on away from the end it started at. When no record shows, the area is left
    // at end of file, for GO BOTTOM too.
    while (!a.eof_ && !visible(a))
        if (!step(a, from_top)) return a.load(count + 1);
}

void WorkAreas::go_top() { go_end(true); }
void WorkAreas::go_bottom() { go_end(false); }

void WorkAreas::go_end(bool top) {
    const char* what = top ? "GO TOP" : "GO BOTTOM";
    WorkArea* a = need_table(what);
    if (!a) return;
    guarded(rt_, what, [&] {
        refresh(*a);
        first_visible(*a, top);
    });
    a->found_ = false;
    // When no record shows, both bof and eof are true.
    a->bof_ = a->eof_;
    follow_relations(*a);
}

void WorkAreas::go_to(double n) {
    WorkArea* a = need_table("GOTO");
    if (!a) return;
    guarded(rt_, "GOTO", [&] {
        refresh(*a);
        // The number is cut to a whole one, so 3.7 goes to record 3. Anything outside 1 to
        // lastrec() is loaded as 0, as seek does when it finds nothing.
        a->load(n >= 1 && n <= a->lastrec() ? static_cast<uint32_t>(n) : 0);
    });
    a->found_ = false;
    a->bof_ = false;
    follow_relations(*a);
}

void WorkAreas::skip(double n) {
    WorkArea* a = need_table("SKIP");
    if (!a) return;
    long steps = whole_int(n);
    a->found_ = false;
    a->bof_ = false;
    guarded(rt_, "SKIP", [&] {
        refresh(*a);
        // SKIP 0 does not move, but loads the record again, after the refresh.
        if (steps == 0) return a->load(a->eof_ ? 0 : a->recno_);
        const bool forward = steps > 0;
        for (long k = 0; k < std::labs(steps); ++k) {
            if (forward && a->eof_) return;
            // Hidden records do not count as steps: SKIP 2 from record 3 with record 4 hidden
            // lands on 6.
            for (;;) {
                if (!step(*a, forward)) {
                    if (forward) return a->load(a->lastrec() + 1);
                    // Running out backwards may leave the area on a hidden record, so it returns
                    // to the first visible one and sets bof there.
                    first_visible(*a, true);
                    a->bof_ = true;
                    return;
                }
                if (visible(*a)) break;
            }
        }
    });
    follow_relations(*a);
}

void WorkAreas::walk_on(WorkArea& a) {
    a.found_ = false;
    a.bof_ = false;
    if (!a.eof_) {
        try {
            // The refresh is left out while walk_holds accepts the next record number, so a long
            // walk does not refresh at each record.
            if (a.table_.shared() && !a.blocks_.walk_holds(a.recno_ + 1)) refresh(a);
            // Without a filter or SET DELETED every record in the table shows.
            const bool every = !a.filter_ && !rt_.settings().on(Setting::Deleted);
            do {
                // This is the move step would make without an index, done directly; the last
                // record and indexed order go through step.
                if (!a.controlling() && a.recno_ < a.lastrec()) {
                    a.load(a.recno_ + 1);
                } else if (!step(a, true)) {
                    a.load(a.lastrec() + 1);
                    break;
                }
            } while (!every && !visible(a));
        } catch (const DataError& e) {
            raise_data_error(e, "SKIP");
        }
    }
    if (!a.relations_.empty()) follow_relations(a);
}

bool WorkAreas::seek(const Value& v) {
    WorkArea* a = need_table("SEEK");
    if (!a) return false;
    OpenIndex* ix = a->controlling();
    if (!ix) {
        raise_error(rt_, RunError{kDbError, "index not open", "SEEK", {}});
        return false;
    }
    a->bof_ = false;
    a->found_ = guarded(rt_, "SEEK", [&] {
        refresh(*a);
        // Text is cut to the key's width but not padded, so a short value finds keys that begin
        // with it: SMI finds SMITH. Other types are made into full-width keys.
        std::string prefix = v.is_text() ? v.text().substr(0, static_cast<std::size_t>(ix->file.key_size()))
                                          : key_bytes(v, ix->file);
        std::optional<IndexEntry> e = ix->file.seek(prefix);
        for (;;) {
            if (!e) {
                a->load(0);
                return false;
            }
            land(*a, *ix, *e);
            if (visible(*a)) break;
            e = ix->file.next(e->key, e->recno);
        }
        // The match is tested after hidden records are passed, since the entry may by now lie
        // beyond the value: if SMITH is hidden and SNOW comes next, SMI is not found.
        bool match = e->key.compare(0, prefix.size(), prefix) == 0;
        // With SOFTSEEK on, the area stays on the next visible key after the value.
        if (!match && !rt_.settings().on(Setting::Softseek)) a->load(0);
        return match;
    });
    // Children are moved after a failed seek too, so they do not stay with the former record.
    follow_relations(*a);
    return a->found_;
}

}  // namespace vk
