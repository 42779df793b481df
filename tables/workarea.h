// The work areas: the open tables with their memo and index files, the
// record each stands on, and the outcome of the last file operation
// (DOSERROR(), NETERR()). Fields of the current area are found by name
// through the memory-variable lookup, decoded once per record.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/data_error.h"
#include "formats/dbf.h"
#include "formats/dbt.h"
#include "formats/ntx.h"
#include "expr/expr.h"
#include "core/memvars.h"
#include "tables/record_blocks.h"

namespace vk {

class Runtime;

// One open index: its file and its key, parsed once.
struct OpenIndex {
    NtxFile file;
    Expression key;
};

// The conditions of the last LOCATE in an area, which CONTINUE goes on with.
struct LocateConditions {
    std::function<bool()> for_cond, while_cond;
    bool active = false;
};

// SET RELATION TO key INTO alias: the area moved along with this one.
struct Relation {
    Expression key;
    std::string into;  // the alias, as a key
};

class WorkArea {
public:
    WorkArea(DbfFile table, std::optional<DbtFile> memo, std::string alias);

    const std::string& alias() const { return alias_; }
    DbfFile& table() { return table_; }
    std::vector<OpenIndex>& indexes() { return indexes_; }
    // The index that orders the area (SET ORDER TO n, from 1); null for the
    // order of the records in the table.
    OpenIndex* controlling() {
        return order_ >= 1 && static_cast<std::size_t>(order_) <= indexes_.size() ? &indexes_[static_cast<std::size_t>(order_ - 1)] : nullptr;
    }
    int order() const { return order_ >= 1 && static_cast<std::size_t>(order_) <= indexes_.size() ? order_ : 0; }

    uint32_t recno() const { return recno_; }
    uint32_t lastrec() const { return table_.record_count(); }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool found() const { return found_; }
    void set_found(bool f) { found_ = f; }
    LocateConditions& last_locate() { return locate_; }
    bool deleted() const { return !eof_ && !record_.empty() && record_[0] == '*'; }

    // The field's index, -1 when the table has none of that name (a key).
    int field_index(const std::string& key) const;
    // Unique to this opening of a table, never 0: what a name's cached
    // field number is checked against.
    uint64_t serial() const { return serial_; }
    // The field's value on the current record, decoded on first use.
    const Value& field(int i);
    // Numeric field i's number on the current record, as field(i) has it,
    // read from the record's text where that is written plainly.
    double number(int i);
    const std::string& raw_record() const { return record_; }

private:
    friend class WorkAreas;
    // Calls fn(path, descriptor) for the table, its memo and its indexes.
    template <class F>
    void each_file(F&& fn);
    void load(uint32_t n);           // record n, or the empty record past the end
    void land(const IndexEntry& e);  // the entry's record, through the controlling index
    // A record written: the copy read of it changes with it.
    void note_written(uint32_t n, std::string_view rec) { blocks_.written(n, rec); }
    void set_record(uint32_t n, std::string_view raw);

    std::string alias_;
    DbfFile table_;
    std::optional<DbtFile> memo_;
    std::vector<OpenIndex> indexes_;
    int order_ = 1;
    std::optional<Expression> filter_;
    std::unordered_map<std::string, int> by_name_;
    uint64_t serial_;
    uint32_t recno_ = 1;
    bool eof_ = true, bof_ = false, found_ = false;
    std::string record_;
    std::vector<Value> values_;
    // Per field, the record read its value was decoded for; reads_ counts
    // the records read, so a new record needs no clearing of the fields.
    std::vector<uint32_t> decoded_;
    uint32_t reads_ = 1;
    LocateConditions locate_;
    std::vector<Relation> relations_;
    // The controlling index's entry the area last came to: a step goes on
    // from it, in the index's own order, even where the record's key has
    // changed since the index was written (a walk then never goes round).
    std::optional<IndexEntry> index_at_;
    // Records as they were read, in blocks.
    RecordBlocks blocks_;
};

class WorkAreas;

// One REPLACE statement's changes, written as one record write when it
// commits; dropped when it is left without (an error unwinding it).
class RecordChanges {
public:
    explicit RecordChanges(WorkAreas& w);
    ~RecordChanges();
    RecordChanges(const RecordChanges&) = delete;
    RecordChanges& operator=(const RecordChanges&) = delete;
    bool commit();

private:
    WorkAreas& w_;
    bool done_ = false;
};

class WorkAreas : public FieldAccess {
public:
    static constexpr int kAreas = 250;

    explicit WorkAreas(Runtime& rt);
    ~WorkAreas() override;
    WorkAreas(const WorkAreas&) = delete;
    WorkAreas& operator=(const WorkAreas&) = delete;

    // SELECT n (0: the first free area) or SELECT alias; false (nothing
    // changes) for a number out of range or an unknown alias.
    // Raises a failing file step for `command` (DOSERROR()/NETERR() set
    // first, the failing file's area current while the handler runs);
    // returns the handler's answer.
    bool raise_data_error(const DataError& e, const char* command);
    // Runs step, raising its DataError for `command` and trying again while
    // the handler asks for it after an open error. False: skip the command.
    bool run_file_step(const char* command, const std::function<void()>& step);

    bool select(int n);
    bool select(const std::string& alias);
    int selected() const { return current_ + 1; }
    // The number of the area open under the alias (any case); 0 for none.
    int number_of(const std::string& alias) const;
    // The table of the current area; null when none is open there.
    WorkArea* current() { return areas_[static_cast<std::size_t>(current_)].get(); }
    WorkArea* find(const std::string& alias_key);
    // The area (from 0) an alias key names: the area open under that alias,
    // else a letter A to J for areas 1 to 10, else a number's digits for
    // that area; -1 for none.
    int index_of(const std::string& alias_key) const;
    // The area (from 1) whose table, memo or index file is at this path; 0
    // when none is.
    int area_holding(const std::string& path) const;

    // USE: opens the table (and its memo file) in the current area, closing
    // what was there; "" just closes. Shared with other programs, or for
    // this one alone: as `shared` says, else as SET EXCLUSIVE does. An open
    // another program stops leaves the area empty with NETERR() true and
    // raises nothing; other errors are raised. False when the area was
    // left empty.
    bool use(const std::string& name, const std::string& alias = "", std::optional<bool> shared = std::nullopt);
    void close_all();
    // COMMIT: every open table, memo and index file flushed to the disk.
    // A failure is raised as a write error; false then.
    bool commit();
    // Creates an empty table (and its memo file when it has memo fields).
    bool create(const std::string& name, std::vector<FieldDesc> fields);

    // INDEX ON key TO file [UNIQUE] (SET UNIQUE ON makes every new index
    // unique): only the first record of each key is in a unique index.
    bool index_on(const std::string& key_text, const std::string& file, bool unique = false);
    // REINDEX: every open index of the current area built again.
    bool reindex();
    bool set_index(const std::vector<std::string>& files);
    // SET ORDER TO n: the nth open index orders the area, 0 none (all stay
    // up to date). False when there is no such index.
    bool set_order(int n);
    bool set_filter(const std::string& condition);
    // SET RELATION TO key INTO alias [ADDITIVE]; an empty key removes the
    // area's relations. The related area follows each move of this one.
    bool set_relation(const std::string& key_text, const std::string& into, bool additive = false);
    std::string relation_text(int n);  // DBRELATION(n): "" when there is none
    int relation_area(int n);          // DBRSELECT(n): 0 when there is none
    std::string indexkey(int n);
    std::string filter_text();
    // The host path of a table, memo or index name (a plain name lies in
    // the SET DEFAULT directory), with `ext` added when it has none.
    std::string table_path(const std::string& name, const char* ext);
    // The same for a file to be read: where table_path puts it, else in the
    // first directory of SET PATH that has it. Files are only ever made
    // where table_path says. No extension is added when `ext` is null.
    std::string found_path(const std::string& name, const char* ext);

    void go_top();
    void go_bottom();
    void go_to(double n);
    void skip(double n);
    // One record on in a scope's walk of area a, as SKIP 1 moves, without
    // finding the area again. A shared table is looked at afresh when the
    // records ahead are read from the file, not at every record.
    void walk_on(WorkArea& a);
    // Area n (from 1) made current again, as a walk does between the work
    // of its records; its table, null when none is open there.
    WorkArea* reselect(int n) {
        current_ = n - 1;
        return current();
    }
    bool seek(const Value& v);
    void append_blank();
    // REPLACE field WITH value on the current record; false when nothing
    // was stored (no such field, a value of the wrong type, at the end).
    bool replace(const std::string& field, const Value& v);
    void delete_record(bool deleted);
    // REPLACE of several fields is one record write: between begin and end
    // the changes go to the records in memory (memo texts to new blocks of
    // the memo file), and end writes each changed record once, after its
    // memos, so that a kill or a full disk leaves the old record or the new
    // one. end(false) drops the changes. A failed write is raised; false then.
    void begin_record_changes();
    bool end_record_changes(bool write);

    // Locks of a shared table, in the current area; in a table open for
    // this program alone every lock is held already. Another program's lock
    // is never waited for: the request answers false.
    // RLOCK(): the current record alone, read again; DBRLOCK(n): record n
    // beside those held; FLOCK(): the whole table.
    // With `named`, the lock says which process holds it (holder()).
    bool lock_record(bool alone, uint32_t n = 0, bool named = false);
    // The process holding record n of the current shared table with its
    // name given; 0 when none does.
    long holder(uint32_t n);
    bool lock_table();
    // UNLOCK / DBRUNLOCK(n) (0: every lock of the area) / UNLOCK ALL.
    void unlock(uint32_t n = 0);
    void unlock_all_areas();
    // A shared current table read afresh where another program changed it
    // (LASTREC() counts records appended elsewhere).
    void refresh_current();
    // The records the current area holds locked (DBRLOCKLIST()).
    std::vector<uint32_t> locked_records();
    // PACK, ZAP, INDEX ON and REINDEX need the current table for this
    // program alone: false, with "exclusive use required" raised, when it
    // is shared.
    bool need_exclusive(const char* command);
    // While a command changes many records of area n (from 1), the records
    // are held and written in runs (DbfFile::hold_writes). release_writes
    // writes them once the last hold ends; a failed write is raised for
    // `command`, or kept for the table's close to report when `command` is
    // null (a walk cut short by an error already raised).
    void hold_writes(int area);
    bool release_writes(int area, const char* command);

    // DOSERROR(): the DOS error number of the last failed file operation;
    // NETERR(): whether the last open failed because another program has
    // the file.
    int dos_error() const { return dos_error_; }
    bool net_error() const { return net_error_; }
    void set_file_status(int dos_error, bool net_error) {
        dos_error_ = dos_error;
        net_error_ = net_error;
    }

    // FieldAccess
    bool get_field(const std::string& key, Value& out) override;
    const Value* peek_field(const std::string& key) override;
    const Value* peek_field(const std::string& key, VarHandle& h) override;
    bool put_field(const std::string& key, const Value& v) override;
    bool get_alias_field(const std::string& alias_key, const std::string& key, Value& out) override;
    bool put_alias_field(const std::string& alias_key, const std::string& key, const Value& v) override;

private:
    class CurrentIs;
    // Closes the area's files, a close that reports an error raised as a
    // write error; the area is empty afterwards either way.
    void close_area(std::size_t i);
    WorkArea* need_table(const char* command);
    bool visible(WorkArea& a);
    void first_visible(WorkArea& a, bool from_top);
    // GO TOP or GO BOTTOM of the current area.
    void go_end(bool top);
    bool step(WorkArea& a, bool forward);
    // Moves to the record an index entry names, which must be in the table.
    void land(WorkArea& a, OpenIndex& ix, const IndexEntry& e);
    std::string key_of(WorkArea& a, OpenIndex& ix);
    // Whether the index's key is a number (its value on the empty record).
    bool numeric_key_of(WorkArea& a, const OpenIndex& ix);
    std::string key_bytes(const Value& v, const NtxFile& f);
    void rebuild(WorkArea& a, OpenIndex& ix);
    void insert_key(OpenIndex& ix, const std::string& key, uint32_t recno);
    void follow_relations(WorkArea& a);
    IndexKeys all_keys(WorkArea& a, const Expression& key, int size, int decimals);
    bool replace_in(WorkArea& a, int field, const Value& v);
    void write_record(WorkArea& a, const std::string& rec);
    // A record changed in memory, not yet written.
    struct PendingRecord {
        WorkArea* area;
        uint32_t recno;
        std::string saved, rec;  // as in the file, as changed
        std::vector<std::pair<uint32_t, std::size_t>> released_memos;  // free once rec is written
    };
    PendingRecord* pending_for(WorkArea& a);
    void write_pending(PendingRecord& p);
    void release_memos(WorkArea& a, const std::vector<std::pair<uint32_t, std::size_t>>& memos);
    // A shared area's table and indexes looked at again: what another
    // program changed is read afresh, an index it left half changed is
    // built again. Nothing for a table open for this program alone.
    void refresh(WorkArea& a);
    // A change of a shared table's current record needs its lock: false,
    // with "lock required" raised, when this program does not hold it.
    bool may_change(WorkArea& a, const char* command);


    Runtime& rt_;
    std::vector<std::unique_ptr<WorkArea>> areas_;
    int current_ = 0;
    int relation_depth_ = 0;
    int record_changes_ = 0;  // depth of begin_record_changes
    std::vector<PendingRecord> pending_;
    int dos_error_ = 0;
    bool net_error_ = false;
};

}  // namespace vk
