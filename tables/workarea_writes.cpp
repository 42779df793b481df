// Changing records: APPEND BLANK, REPLACE, DELETE and the indexes kept in step.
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

void WorkAreas::append_blank() {
    WorkArea* a = need_table("APPEND");
    if (!a) return;
    guarded(rt_, "APPEND", [&] {
        refresh(*a);
        // In a shared table the append and its keys are one change to the
        // other programs, and the new record is locked as it is made (alone,
        // as RLOCK() locks); when another program's lock stops that,
        // nothing is appended and NETERR() says so.
        DbfFile::Updating update(a->table_);
        if (a->table_.shared()) {
            const uint32_t next = a->table_.record_count() + 1;
            lock::RecordLocks& locks = a->table_.locks();
            if (!locks.lock_record(next)) {
                set_file_status(0, true);
                return;
            }
            release_all_but(locks, next);
            set_file_status(0, false);
        }
        // Every index is marked as changing before the table grows and
        // cleared once it holds the new key: a program killed in between
        // leaves indexes that are built again when next opened.
        IndexChanges changes(a->indexes_);
        for (OpenIndex& ix : a->indexes_) changes.begin(ix);
        std::string rec = a->table_.blank_record();
        uint32_t n = a->table_.append(rec, rt_.clock().today());
        a->set_record(n, rec);
        a->eof_ = a->bof_ = a->found_ = false;
        for (OpenIndex& ix : a->indexes_) {
            insert_key(ix, key_of(*a, ix), n);
            changes.end(ix);
        }
    });
    follow_relations(*a);
}

bool WorkAreas::replace(const std::string& field, const Value& v) {
    WorkArea* a = need_table("REPLACE");
    if (!a) return false;
    int i = a->field_index(memvar_key(field));
    if (i < 0) {
        raise_error(rt_, RunError{kUndefError, "undefined identifier", "REPLACE", {Value(field)}});
        return false;
    }
    return replace_in(*a, i, v);
}

bool WorkAreas::replace_in(WorkArea& a, int i, const Value& v) {
    if (a.eof_ || !may_change(a, "REPLACE")) return false;
    const FieldDesc& f = a.table_.fields()[static_cast<std::size_t>(i)];
    return guarded(rt_, "REPLACE", [&] {
        std::string text;
        if (f.type == 'M') {
            if (!v.is_text()) {
                raise_error(rt_, RunError{kExprError, "type mismatch", "REPLACE", {Value(f.name), v}});
                return false;
            }
            if (a.field(i).text() == v.text()) return true;
            if (v.text().empty())
                text = encode_memo_block(f, 0);
            else if (!a.memo_)
                throw DataError(DataError::Kind::CorruptTable, a.table_.path(), "memo field without a memo file");
            else
                text = encode_memo_block(f, a.memo_->write(v.text()));
        } else if (!encode_field(f, v, text)) {
            raise_error(rt_, RunError{kExprError, "type mismatch", "REPLACE", {Value(f.name), v}});
            return false;
        }
        std::string rec = a.record_;
        rec.replace(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.length), text);
        if (rec == a.record_) return true;
        // The memo the record pointed to before; once the record no longer
        // does, its blocks can take later texts.
        uint32_t old_block = 0;
        std::size_t old_length = 0;
        if (f.type == 'M') {
            old_block = decode_memo_block(
                std::string_view(a.record_).substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.length)));
            old_length = a.field(i).text().size();
        }
        if (PendingRecord* p = pending_for(a)) {
            a.set_record(a.recno_, rec);
            p->rec = rec;
            if (old_block > 0) p->released_memos.emplace_back(old_block, old_length);
            return true;
        }
        write_record(a, rec);
        if (old_block > 0) release_memos(a, {{old_block, old_length}});
        return true;
    });
}

// The blocks go free only once the file's record no longer names them.
void WorkAreas::release_memos(WorkArea& a, const std::vector<std::pair<uint32_t, std::size_t>>& memos) {
    if (memos.empty() || !a.memo_) return;
    a.table_.write_held();
    for (const auto& [block, length] : memos) a.memo_->release(block, length);
}

RecordChanges::RecordChanges(WorkAreas& w) : w_(w) { w_.begin_record_changes(); }

RecordChanges::~RecordChanges() {
    if (!done_) w_.end_record_changes(false);
}

bool RecordChanges::commit() {
    done_ = true;
    return w_.end_record_changes(true);
}

void WorkAreas::begin_record_changes() { ++record_changes_; }

WorkAreas::PendingRecord* WorkAreas::pending_for(WorkArea& a) {
    if (record_changes_ == 0) return nullptr;
    for (PendingRecord& p : pending_)
        if (p.area == &a && p.recno == a.recno_) return &p;
    pending_.push_back(PendingRecord{&a, a.recno_, a.record_, a.record_, {}});
    return &pending_.back();
}

// The record written over what the file holds; an area moved meanwhile
// (by a function its values called) is brought back to it for the write.
void WorkAreas::write_pending(PendingRecord& p) {
    WorkArea& a = *p.area;
    const bool here = a.recno_ == p.recno && !a.eof_ && a.record_ == p.rec;
    const uint32_t back = a.eof_ ? 0 : a.recno_;
    if (here) a.set_record(p.recno, p.saved);
    else a.load(p.recno);
    if (a.record_ != p.rec) write_record(a, p.rec);
    release_memos(a, p.released_memos);
    if (!here) a.load(back);
}

bool WorkAreas::end_record_changes(bool write) {
    if (record_changes_ == 0 || --record_changes_ > 0) return true;
    std::vector<PendingRecord> pending;
    pending.swap(pending_);
    bool ok = true;
    for (PendingRecord& p : pending) {
        // Only areas still open, with the same table, are written; mostly
        // it is the current one, and the others need not be looked through.
        const bool open = current() == p.area ||
                          std::any_of(areas_.begin(), areas_.end(), [&](const auto& x) { return x.get() == p.area; });
        if (!open) continue;
        if (!write) {
            if (p.area->recno_ == p.recno) p.area->set_record(p.recno, p.saved);
            continue;
        }
        ok = guarded(rt_, "REPLACE", [&] {
            write_pending(p);
            return true;
        }) && ok;
    }
    // The next REPLACE of a walk reuses the storage, unless a write began
    // changes of its own meanwhile.
    pending.clear();
    if (pending_.empty()) pending_.swap(pending);
    return ok;
}

// Writes the changed current record, moving its entries in every index
// whose key it changes.
void WorkAreas::write_record(WorkArea& a, const std::string& rec) {
    const std::string old = a.record_;
    std::vector<std::string> old_keys, new_keys;
    for (OpenIndex& ix : a.indexes_) old_keys.push_back(key_of(a, ix));
    a.set_record(a.recno_, rec);
    for (OpenIndex& ix : a.indexes_) new_keys.push_back(key_of(a, ix));
    try {
        // A record missing under its key means the index no longer agrees
        // with the table: moving the entry would leave a second one behind.
        for (std::size_t k = 0; k < a.indexes_.size(); ++k) {
            NtxFile& f = a.indexes_[k].file;
            if (old_keys[k] != new_keys[k] && !f.unique() && !f.contains(old_keys[k], a.recno_))
                throw DataError(DataError::Kind::CorruptIndex, f.path(),
                                "index file corrupted: record " + std::to_string(a.recno_) + " is not under its key in " + f.path());
        }
        DbfFile::Updating update(a.table_);
        IndexChanges changes(a.indexes_);
        for (std::size_t k = 0; k < a.indexes_.size(); ++k)
            if (old_keys[k] != new_keys[k]) changes.begin(a.indexes_[k]);
        a.table_.write_record(a.recno_, rec, a.table_.header_current() ? Date{} : rt_.clock().today());
        a.note_written(a.recno_, rec);
        bool keys_moved = false;
        for (std::size_t k = 0; k < a.indexes_.size(); ++k) {
            if (old_keys[k] == new_keys[k]) continue;
            // An index holds the new key only once the file holds the record.
            if (!keys_moved) a.table_.write_held();
            keys_moved = true;
            NtxFile& f = a.indexes_[k].file;
            f.remove(old_keys[k], a.recno_);
            insert_key(a.indexes_[k], new_keys[k], a.recno_);
            changes.end(a.indexes_[k]);
            if (&a.indexes_[k] == a.controlling()) a.index_at_ = IndexEntry{new_keys[k], a.recno_};
        }
    } catch (...) {
        a.set_record(a.recno_, old);
        throw;
    }
}

void WorkAreas::delete_record(bool deleted) {
    WorkArea* a = need_table(deleted ? "DELETE" : "RECALL");
    if (!a || a->eof_ || !may_change(*a, deleted ? "DELETE" : "RECALL")) return;
    guarded(rt_, deleted ? "DELETE" : "RECALL", [&] {
        std::string rec = a->record_;
        rec[0] = deleted ? '*' : ' ';
        if (rec != a->record_) write_record(*a, rec);
    });
}

void WorkAreas::hold_writes(int area) {
    if (area >= 1 && area <= kAreas)
        if (WorkArea* a = areas_[static_cast<std::size_t>(area - 1)].get()) a->table_.hold_writes();
}

bool WorkAreas::release_writes(int area, const char* command) {
    if (area < 1 || area > kAreas) return true;
    WorkArea* a = areas_[static_cast<std::size_t>(area - 1)].get();
    if (!a) return true;  // closed meanwhile: the close wrote what was held
    if (!command) {
        try {
            a->table_.release_writes();
        } catch (const DataError&) {
        }
        return true;
    }
    return guarded(rt_, command, [&] {
        a->table_.release_writes();
        return true;
    });
}

}  // namespace vk
