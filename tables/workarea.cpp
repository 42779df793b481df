/*
 * Holds a fixed row of work areas, one of them current, and opens, closes, flushes and creates the
 * files behind them. Within an area, a move copies one record's bytes into a buffer and raises a
 * counter; a field is decoded from that buffer when first asked for and kept until the counter
 * moves on. File steps of USE and CREATE run in a loop that turns a DataError into a raised error,
 * and the handler's answer decides whether a failed open is tried again. Callers number areas from
 * 1, while current_ and index_of count from 0.
 */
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

WorkArea::WorkArea(DbfFile table, std::optional<DbtFile> memo, std::string alias)
    : alias_(std::move(alias)), table_(std::move(table)), memo_(std::move(memo)) {
    // The counter is shared by all areas and raised before use, so a table closed and opened again
    // gets a new serial and field numbers cached under the old one stop matching.
    static uint64_t openings = 0;
    serial_ = ++openings;
    const auto& fields = table_.fields();
    // emplace keeps an existing entry, so if two fields share a key the earlier one is found.
    for (std::size_t i = 0; i < fields.size(); ++i) by_name_.emplace(memvar_key(fields[i].name), static_cast<int>(i));
    values_.resize(fields.size());
    // Marks start at 0 while reads_ starts at 1, so no field counts as decoded yet.
    decoded_.assign(fields.size(), 0);
    load(1);
}

template <class F>
void WorkArea::each_file(F&& fn) {
    fn(table_.path(), table_.descriptor());
    if (memo_) fn(memo_->path(), memo_->descriptor());
    for (OpenIndex& ix : indexes_) fn(ix.file.path(), ix.file.descriptor());
}

int WorkArea::field_index(const std::string& key) const {
    auto it = by_name_.find(key);
    return it == by_name_.end() ? -1 : it->second;
}

void WorkArea::set_record(uint32_t n, std::string_view raw) {
    recno_ = n;
    // Records of a table are all one length: the common case is a copy
    // into the buffer already there, without assign's general path.
    if (record_.size() == raw.size()) std::memmove(record_.data(), raw.data(), raw.size());
    else record_.assign(raw);
    // Raising reads_ makes every decoded value stale at once. After 4294967295 records it wraps to
    // 0, the mark of a field never decoded, and old marks could match again; so the marks are
    // cleared and counting resumes at 1.
    if (++reads_ == 0) {
        std::fill(decoded_.begin(), decoded_.end(), 0);
        reads_ = 1;
    }
}

// The entry is stored after load, which clears index_at_; the other order would lose the place in
// the index.
void WorkArea::land(const IndexEntry& e) {
    load(e.recno);
    index_at_ = e;
}

// A number outside 1 to the record count, 0 included, gives the blank record: in a table of 10,
// both 0 and 50 leave recno_ at 11 with eof_ set. The walk test uses recno_ as it was before the
// move, so going from 5 to 6 is a walk and from 5 to 9 is not.
void WorkArea::load(uint32_t n) {
    index_at_.reset();
    if (n >= 1 && n <= table_.record_count()) {
        // The record after the one before is the walk of a scope or a
        // listing: the records that follow are read with it.
        set_record(n, blocks_.get(table_, n, n == recno_ + 1));
        eof_ = false;
    } else {
        set_record(table_.record_count() + 1, table_.blank_record());
        eof_ = true;
    }
}

// The reference points into the area's own values and is overwritten when the field is decoded for
// another record, so copy the value to keep it across a move.
const Value& WorkArea::field(int i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (decoded_[k] == reads_) return values_[k];
    const FieldDesc& f = table_.fields()[k];
    std::string_view raw = std::string_view(record_).substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.length));
    if (f.type == 'C') {
        // The field's text is copied into the value it had, keeping its
        // buffer: moving through records allocates nothing while no copy
        // of the value is held.
        values_[k].set_text(raw);
    } else if (f.type == 'M') {
        // Block 0 stands for no memo text, and it gives an empty memo just as a missing memo file
        // does.
        uint32_t block = decode_memo_block(raw);
        values_[k] = Value::memo(block > 0 && memo_ ? memo_->read(block) : std::string());
    } else {
        values_[k] = decode_field(f, raw);
    }
    decoded_[k] = reads_;
    return values_[k];
}

double WorkArea::number(int i) {
    const FieldDesc& f = table_.fields()[static_cast<std::size_t>(i)];
    double plain;
    if (plain_number(std::string_view(record_).substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.length)), plain))
        return plain;
    // Text that plain_number does not take goes through the full decoding, whose result is then
    // kept for the record.
    return field(i).num();
}

// All the slots exist from the start, null while empty, so current_ can index areas_ without a
// check.
WorkAreas::WorkAreas(Runtime& rt) : rt_(rt), areas_(kAreas) {}

WorkAreas::~WorkAreas() = default;

bool WorkAreas::select(int n) {
    if (n == 0) {
        for (std::size_t i = 0; i < areas_.size(); ++i)
            if (!areas_[i]) {
                current_ = static_cast<int>(i);
                return true;
            }
        return false;
    }
    // An empty area may be selected by its number; USE needs this to have somewhere to open a
    // table.
    if (n < 1 || n > kAreas) return false;
    current_ = n - 1;
    return true;
}

bool WorkAreas::select(const std::string& alias) {
    int i = index_of(memvar_key(alias));
    // index_of also resolves letters and digits to areas with no table: with area 3 empty, "C"
    // gives index 2 and is refused here.
    if (i < 0 || !areas_[static_cast<std::size_t>(i)]) return false;
    current_ = i;
    return true;
}

int WorkAreas::index_of(const std::string& alias_key) const {
    for (std::size_t i = 0; i < areas_.size(); ++i)
        if (areas_[i] && areas_[i]->alias() == alias_key) return static_cast<int>(i);
    // A->, ... J-> name areas 1 to 10 and (n)-> area n, where no alias does.
    int n = 0;
    if (alias_key.size() == 1 && alias_key[0] >= 'A' && alias_key[0] <= 'J') {
        n = alias_key[0] - 'A' + 1;
    } else if (!alias_key.empty() && alias_key.size() < 6 &&
               std::all_of(alias_key.begin(), alias_key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // At most five digits get this far, so stoi cannot overflow. "7" gives index 6, while "0"
        // and "251" fall outside the areas and give -1.
        n = std::stoi(alias_key);
    }
    return n >= 1 && static_cast<std::size_t>(n) <= areas_.size() ? n - 1 : -1;
}

// Unlike index_of, this matches real aliases only, not letters or digits.
int WorkAreas::number_of(const std::string& alias) const {
    std::string key = memvar_key(alias);
    for (std::size_t i = 0; i < areas_.size(); ++i)
        if (areas_[i] && areas_[i]->alias() == key) return static_cast<int>(i) + 1;
    return 0;
}

WorkArea* WorkAreas::find(const std::string& alias_key) {
    int i = index_of(alias_key);
    return i < 0 ? nullptr : areas_[static_cast<std::size_t>(i)].get();
}

int WorkAreas::area_holding(const std::string& path) const {
    for (std::size_t i = 0; i < areas_.size(); ++i) {
        const WorkArea* a = areas_[i].get();
        if (!a) continue;
        bool holds = a->table_.path() == path || (a->memo_ && a->memo_->path() == path) ||
                     std::any_of(a->indexes_.begin(), a->indexes_.end(),
                                 [&](const OpenIndex& ix) { return ix.file.path() == path; });
        if (holds) return static_cast<int>(i) + 1;
    }
    return 0;
}

WorkArea* WorkAreas::need_table(const char* command) {
    if (WorkArea* a = current()) return a;
    raise_error(rt_, RunError{kDbError, "work area not in use", command, {}});
    return nullptr;
}

std::string WorkAreas::table_path(const std::string& name, const char* ext) {
    std::string n = dos::with_extension(name, ext);
    if (dos::has_path(n)) return dos::host_path(n);
    return dos::host_path(n, dos::default_dir(rt_.settings().default_dir));
}

std::string WorkAreas::found_path(const std::string& name, const char* ext) {
    const Settings& s = rt_.settings();
    return dos::found_path(ext ? dos::with_extension(name, ext) : name, dos::default_dir(s.default_dir), s.path);
}

void WorkAreas::close_area(std::size_t i) {
    // The area is emptied before any file work, so it stays empty even when a write or close
    // fails.
    std::unique_ptr<WorkArea> a = std::move(areas_[i]);
    if (!a) return;
    guarded(rt_, "USE", [&] {
        // Held records must reach the file before its descriptor is closed.
        a->table_.write_held();
        a->each_file([](const std::string& path, bin::Fd& fd) {
            if (!fd.close()) throw write_failure(path, errno);
        });
    });
}

bool WorkAreas::commit() {
    return guarded(rt_, "COMMIT", [&] {
        for (auto& a : areas_)
            if (a) {
                // Records still held in memory are written first, otherwise the sync would not
                // cover them. The first failure ends the whole pass, leaving later areas
                // unflushed.
                a->table_.write_held();
                a->each_file([](const std::string& path, bin::Fd& fd) {
                    if (!fd.sync()) throw write_failure(path, errno);
                });
            }
        return true;
    });
}

bool WorkAreas::use(const std::string& name, const std::string& alias, std::optional<bool> shared_asked) {
    // Closing comes before any check, so a failed USE leaves the area empty, and a table can be
    // opened again in its own area without meeting its own alias.
    close_area(static_cast<std::size_t>(current_));
    if (trim(name).empty()) return false;
    std::string alias_key = memvar_key(alias.empty() ? dos::base_name(name) : alias);
    if (find(alias_key)) {
        raise_error(rt_, RunError{kDbError, "alias already in use", "USE", {Value(alias_key)}});
        return false;
    }
    std::string path = found_path(name, "DBF");
    const bool shared = shared_asked.value_or(!rt_.settings().on(Setting::Exclusive));
    // An open another program stops is no error: the program sees
    // NETERR() and goes on (other failures are raised, and may be retried).
    std::optional<DbfFile> first;
    // A failure other than a network one is let go here and leaves first empty; the step below
    // then opens the file again, and the error is raised from there, where a retry is possible.
    try {
        first.emplace(DbfFile::open(path, shared));
    } catch (const DataError& e) {
        if (e.net_error) {
            set_file_status(e.dos_error, true);
            return false;
        }
    }
    std::unique_ptr<WorkArea> made;
    bool ok = run_file_step("USE", [&] {
        // The table opened above serves the first attempt only; a retry finds first empty and
        // opens the file anew.
        DbfFile t = first ? std::move(*first) : DbfFile::open(path, shared);
        first.reset();
        // Under the table's lock for this program alone no PACK of it is
        // running: what one left is ours to finish. A shared open leaves it
        // to the next program that has the table alone.
        if (!shared && finish_interrupted_pack(path)) t = DbfFile::open(path);
        std::optional<DbtFile> memo;
        // For a path of /data/CUST.DBF, dir is /data and the name looked for is CUST.DBT.
        if (t.has_memo()) {
            // The memo file lies beside the table, wherever that was found.
            std::size_t slash = path.rfind('/');
            std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
            std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
            memo = DbtFile::open(dos::host_path(file.substr(0, file.rfind('.')) + ".DBT", dir), shared);
        }
        made = std::make_unique<WorkArea>(std::move(t), std::move(memo), alias_key);
    });
    if (!ok) return false;
    set_file_status(0, false);
    // The area is filled only once table and memo are both open. Any handler run on the way has
    // had the selection restored, so current_ still means the area closed above.
    areas_[static_cast<std::size_t>(current_)] = std::move(made);
    return true;
}

void WorkAreas::close_all() {
    for (std::size_t i = 0; i < areas_.size(); ++i) close_area(i);
    current_ = 0;
}

bool WorkAreas::create(const std::string& name, std::vector<FieldDesc> fields) {
    std::string path = table_path(name, "DBF");
    return run_file_step("CREATE", [&] {
        bool memo = std::any_of(fields.begin(), fields.end(), [](const FieldDesc& f) { return f.type == 'M'; });
        DbfFile t = DbfFile::create(path, std::move(fields), rt_.clock().today());
        if (memo) {
            std::string base = path.substr(0, path.size() - 4);
            // The memo's extension follows the case of the table's: orders.dbf gets orders.dbt,
            // ORDERS.DBF gets ORDERS.DBT.
            DbtFile::create(base + (path.compare(path.size() - 4, 4, ".dbf") == 0 ? ".dbt" : ".DBT"));
        }
    });
}

// While the handler runs, the area of the failing file is the current one,
// so DBF() (the error box's "Selected DBF") names the table that failed.
bool WorkAreas::raise_data_error(const DataError& e, const char* command) {
    set_file_status(e.dos_error, e.net_error);
    const int saved = selected();
    if (int failing = area_holding(e.file)) select(failing);
    // Restoring in a destructor brings the selection back even when the handler leaves by an
    // exception. The saved number is at least 1, so select never takes it as a request for a free
    // area.
    struct Reselect {
        WorkAreas& w;
        int n;
        ~Reselect() { w.select(n); }
    } reselect{*this, saved};
    return raise_error(rt_, run_error_of(e, command)).logical();
}

bool WorkAreas::run_file_step(const char* command, const std::function<void()>& step) {
    for (;;) {
        try {
            step();
            return true;
        } catch (const DataError& e) {
            bool again = raise_data_error(e, command);
            // Only a failed open is repeated, from the start of the step; after a failed read or
            // write the handler's answer is ignored and the command is skipped.
            if (e.kind != DataError::Kind::Open || !again) return false;
        }
    }
}

}  // namespace vk
