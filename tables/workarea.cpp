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

namespace vk {

WorkArea::WorkArea(DbfFile table, std::optional<DbtFile> memo, std::string alias)
    : alias_(std::move(alias)), table_(std::move(table)), memo_(std::move(memo)) {
    const auto& fields = table_.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) by_name_.emplace(memvar_key(fields[i].name), static_cast<int>(i));
    values_.resize(fields.size());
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
    record_.assign(raw);
    std::fill(decoded_.begin(), decoded_.end(), 0);
}

void WorkArea::land(const IndexEntry& e) {
    load(e.recno);
    index_at_ = e;
}

void WorkArea::load(uint32_t n) {
    index_at_.reset();
    if (n >= 1 && n <= table_.record_count()) {
        // The record after the one before is the walk of a scope or a
        // listing: the records that follow are read with it, 64 KiB at once.
        if (n < ahead_first_ || n >= ahead_first_ + ahead_count_) {
            if (n == recno_ + 1) {
                const std::size_t len = static_cast<std::size_t>(table_.record_length());
                ahead_count_ = std::min<uint32_t>(table_.record_count() - n + 1,
                                                  static_cast<uint32_t>(std::max<std::size_t>(1, 65536 / len)));
                table_.read_records(n, ahead_count_, ahead_);
                ahead_first_ = n;
            } else {
                std::string raw;
                table_.read_record(n, raw);
                set_record(n, raw);
                eof_ = false;
                return;
            }
        }
        const std::size_t len = static_cast<std::size_t>(table_.record_length());
        set_record(n, std::string_view(ahead_).substr((n - ahead_first_) * len, len));
        eof_ = false;
    } else {
        set_record(table_.record_count() + 1, table_.blank_record());
        eof_ = true;
    }
}

const Value& WorkArea::field(int i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (decoded_[k]) return values_[k];
    const FieldDesc& f = table_.fields()[k];
    std::string_view raw = std::string_view(record_).substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.length));
    if (f.type == 'C') {
        // The field's text is copied into the value it had, keeping its
        // buffer: moving through records allocates nothing.
        if (values_[k].type() != Type::Text) values_[k] = Value(std::string());
        values_[k].text_ref().assign(raw);
    } else if (f.type == 'M') {
        uint32_t block = decode_memo_block(raw);
        values_[k] = Value::memo(block > 0 && memo_ ? memo_->read(block) : std::string());
    } else {
        values_[k] = decode_field(f, raw);
    }
    decoded_[k] = 1;
    return values_[k];
}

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

namespace {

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
void release_all_but(lock::RecordLocks& locks, uint32_t n) {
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
        raise_data_error(rt, e, command);
        return decltype(body())();
    }
}

}  // namespace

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
    if (n < 1 || n > kAreas) return false;
    current_ = n - 1;
    return true;
}

bool WorkAreas::select(const std::string& alias) {
    std::string key = memvar_key(alias);
    for (std::size_t i = 0; i < areas_.size(); ++i)
        if (areas_[i] && areas_[i]->alias() == key) {
            current_ = static_cast<int>(i);
            return true;
        }
    return false;
}

int WorkAreas::number_of(const std::string& alias) const {
    std::string key = memvar_key(alias);
    for (std::size_t i = 0; i < areas_.size(); ++i)
        if (areas_[i] && areas_[i]->alias() == key) return static_cast<int>(i) + 1;
    return 0;
}

WorkArea* WorkAreas::find(const std::string& alias_key) {
    for (auto& a : areas_)
        if (a && a->alias() == alias_key) return a.get();
    return nullptr;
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
    std::unique_ptr<WorkArea> a = std::move(areas_[i]);
    if (!a) return;
    guarded(rt_, "USE", [&] {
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
                a->table_.write_held();
                a->each_file([](const std::string& path, bin::Fd& fd) {
                    if (!fd.sync()) throw write_failure(path, errno);
                });
            }
        return true;
    });
}

bool WorkAreas::use(const std::string& name, const std::string& alias, std::optional<bool> shared_asked) {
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
    try {
        first.emplace(DbfFile::open(path, shared));
    } catch (const DataError& e) {
        if (e.net_error) {
            set_file_status(e.dos_error, true);
            return false;
        }
    }
    std::unique_ptr<WorkArea> made;
    bool ok = run_file_step(rt_, "USE", [&] {
        DbfFile t = first ? std::move(*first) : DbfFile::open(path, shared);
        first.reset();
        // Under the table's lock for this program alone no PACK of it is
        // running: what one left is ours to finish. A shared open leaves it
        // to the next program that has the table alone.
        if (!shared && finish_interrupted_pack(path)) t = DbfFile::open(path);
        std::optional<DbtFile> memo;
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
    areas_[static_cast<std::size_t>(current_)] = std::move(made);
    return true;
}

void WorkAreas::close_all() {
    for (std::size_t i = 0; i < areas_.size(); ++i) close_area(i);
    current_ = 0;
}

bool WorkAreas::create(const std::string& name, std::vector<FieldDesc> fields) {
    std::string path = table_path(name, "DBF");
    return run_file_step(rt_, "CREATE", [&] {
        bool memo = std::any_of(fields.begin(), fields.end(), [](const FieldDesc& f) { return f.type == 'M'; });
        DbfFile t = DbfFile::create(path, std::move(fields), rt_.clock().today());
        if (memo) {
            std::string base = path.substr(0, path.size() - 4);
            DbtFile::create(base + (path.compare(path.size() - 4, 4, ".dbf") == 0 ? ".dbt" : ".DBT"));
        }
    });
}

// ---- keys -------------------------------------------------------------

std::string WorkAreas::key_bytes(const Value& v, const NtxFile& f) {
    const int size = f.key_size();
    switch (v.type()) {
        case Type::Text:
        case Type::Memo: return padr(v.text(), size);
        case Type::Number: return str_number(v.num(), size, f.decimals());
        case Type::Date: return padr(dtos(v.date()), size);
        case Type::Logical: return padr(v.logical() ? "T" : "F", size);
        default: return std::string(static_cast<std::size_t>(size), ' ');
    }
}

std::string WorkAreas::key_of(WorkArea& a, OpenIndex& ix) {
    CurrentIs here(*this, a);
    return key_bytes(ix.key.eval(rt_), ix.file);
}

std::vector<IndexEntry> WorkAreas::all_keys(WorkArea& a, const Expression& key, int size, int decimals) {
    std::vector<IndexEntry> out;
    const uint32_t count = a.lastrec();
    out.reserve(count);
    const uint32_t saved = a.recno_;
    const uint32_t chunk = std::max<uint32_t>(1, 262144 / static_cast<uint32_t>(a.table_.record_length()));
    const std::size_t reclen = static_cast<std::size_t>(a.table_.record_length());
    std::string buf;
    // A stand-in index file that only carries the size and decimals.
    struct Shape { int size, decimals; } shape{size, decimals};
    CurrentIs here(*this, a);
    for (uint32_t first = 1; first <= count; first += chunk) {
        uint32_t n = std::min(chunk, count - first + 1);
        a.table_.read_records(first, n, buf);
        for (uint32_t i = 0; i < n; ++i) {
            a.set_record(first + i, std::string_view(buf).substr(i * reclen, reclen));
            Value v = key.eval(rt_);
            std::string k;
            switch (v.type()) {
                case Type::Number: k = str_number(v.num(), shape.size, shape.decimals); break;
                case Type::Date: k = padr(dtos(v.date()), shape.size); break;
                case Type::Logical: k = padr(v.logical() ? "T" : "F", shape.size); break;
                default: k = padr(v.text(), shape.size); break;
            }
            out.push_back({std::move(k), first + i});
        }
    }
    a.load(saved);
    return out;
}

void WorkAreas::rebuild(WorkArea& a, OpenIndex& ix) {
    std::vector<IndexEntry> keys = all_keys(a, ix.key, ix.file.key_size(), ix.file.decimals());
    // Other programs hold a shared index open: it is built in its own file.
    if (ix.file.shared()) return ix.file.build_in_place(std::move(keys));
    ix.file = NtxFile::build(ix.file.path(), ix.file.key_expr(), ix.file.key_size(), ix.file.decimals(), std::move(keys),
                             ix.file.unique());
}

bool WorkAreas::reindex() {
    WorkArea* a = need_table("REINDEX");
    if (!a || !need_exclusive("REINDEX")) return false;
    return guarded(rt_, "REINDEX", [&] {
        for (OpenIndex& ix : a->indexes_) rebuild(*a, ix);
        go_top();
        return true;
    });
}

// A unique index takes a key only when no record has it yet.
void WorkAreas::insert_key(OpenIndex& ix, const std::string& key, uint32_t recno) {
    if (ix.file.unique()) {
        std::optional<IndexEntry> e = ix.file.seek(key);
        if (e && e->key == key) return;
    }
    ix.file.insert(key, recno);
}

bool WorkAreas::index_on(const std::string& key_text, const std::string& file, bool unique) {
    WorkArea* a = need_table("INDEX");
    if (!a || !need_exclusive("INDEX")) return false;
    Expression key = Expression::parse(key_text);
    if (!key.ok() || key_text.size() > 255) {
        raise_error(rt_, RunError{kExprError, "expression error", "INDEX", {Value(key_text)}});
        return false;
    }
    return guarded(rt_, "INDEX", [&] {
        // The key's size and kind come from its value on the empty record.
        const uint32_t saved = a->recno_;
        a->load(a->lastrec() + 1);
        Value blank;
        {
            CurrentIs here(*this, *a);
            blank = key.eval(rt_);
        }
        int size = 0, decimals = 0;
        switch (blank.type()) {
            case Type::Number: {
                int f = a->field_index(memvar_key(key_text));
                if (f >= 0) {
                    size = a->table_.fields()[static_cast<std::size_t>(f)].length;
                    decimals = a->table_.fields()[static_cast<std::size_t>(f)].decimals;
                } else {
                    decimals = std::max(0, blank.decimals());
                    size = 10 + (decimals > 0 ? decimals + 1 : 0);
                }
                break;
            }
            case Type::Date: size = 8; break;
            case Type::Logical: size = 1; break;
            default: size = static_cast<int>(blank.text().size()); break;
        }
        a->load(saved);
        std::string path = table_path(file, "NTX");
        if (NtxFile::items_per_page(size) == 0)
            throw DataError(DataError::Kind::BadKey, path, "index key of " + std::to_string(size) + " bytes");
        std::vector<IndexEntry> keys = all_keys(*a, key, size, decimals);
        a->indexes_.clear();
        a->order_ = 1;
        unique = unique || rt_.settings().on(Setting::Unique);
        a->indexes_.push_back(OpenIndex{NtxFile::build(path, key_text, size, decimals, std::move(keys), unique), std::move(key)});
        go_top();
        return true;
    });
}

bool WorkAreas::set_index(const std::vector<std::string>& files) {
    WorkArea* a = need_table("SET INDEX");
    if (!a) return false;
    a->indexes_.clear();
    a->order_ = 1;
    bool all = true;
    for (const std::string& name : files) {
        if (trim(name).empty()) continue;
        std::string path = found_path(name, "NTX");
        bool ok = run_file_step(rt_, "SET INDEX", [&] {
            NtxFile f = NtxFile::open(path, a->table_.shared());
            // The key comes from the file, so it may only read: a key that
            // would write a file or change state is no index we wrote.
            Expression key = Expression::parse(f.key_expr());
            if (!key.is_safe(rt_.procs()))
                throw DataError(DataError::Kind::CorruptIndex, path, "index file corrupted: key " + f.key_expr());
            a->indexes_.push_back(OpenIndex{std::move(f), std::move(key)});
            // A change was cut short (the program was killed): the pages may
            // not agree with the table any more, so they are built afresh.
            if (a->indexes_.back().file.interrupted()) rebuild(*a, a->indexes_.back());
        });
        all = all && ok;
    }
    if (!a->indexes_.empty()) go_top();
    return all;
}

bool WorkAreas::set_order(int n) {
    WorkArea* a = need_table("SET ORDER");
    if (!a) return false;
    if (n < 0 || static_cast<std::size_t>(n) > a->indexes_.size()) return false;
    a->order_ = n;
    a->index_at_.reset();
    return true;
}

std::string WorkAreas::indexkey(int n) {
    WorkArea* a = current();
    if (!a) return "";
    std::size_t i = n <= 0 ? 0 : static_cast<std::size_t>(n - 1);
    return i < a->indexes_.size() ? a->indexes_[i].file.key_expr() : "";
}

bool WorkAreas::set_filter(const std::string& condition) {
    WorkArea* a = need_table("SET FILTER");
    if (!a) return false;
    if (trim(condition).empty()) {
        a->filter_.reset();
        return true;
    }
    Expression e = Expression::parse(condition);
    if (!e.ok()) {
        raise_error(rt_, RunError{kExprError, "expression error", "SET FILTER", {Value(condition)}});
        return false;
    }
    a->filter_ = std::move(e);
    return true;
}

std::string WorkAreas::filter_text() {
    WorkArea* a = current();
    return a && a->filter_ ? a->filter_->text() : "";
}

// ---- relations --------------------------------------------------------

bool WorkAreas::set_relation(const std::string& key_text, const std::string& into, bool additive) {
    WorkArea* a = need_table("SET RELATION");
    if (!a) return false;
    if (!additive) a->relations_.clear();
    if (trim(key_text).empty()) return true;
    WorkArea* child = find(memvar_key(into));
    if (!child || child == a) {
        raise_error(rt_, RunError{kDbError, "alias not found", "SET RELATION", {Value(into)}});
        return false;
    }
    Expression key = Expression::parse(key_text);
    if (!key.ok()) {
        raise_error(rt_, RunError{kExprError, "expression error", "SET RELATION", {Value(key_text)}});
        return false;
    }
    a->relations_.push_back(Relation{std::move(key), child->alias()});
    follow_relations(*a);
    return true;
}

std::string WorkAreas::relation_text(int n) {
    WorkArea* a = current();
    std::size_t i = n <= 0 ? 0 : static_cast<std::size_t>(n - 1);
    return a && i < a->relations_.size() ? a->relations_[i].key.text() : "";
}

int WorkAreas::relation_area(int n) {
    WorkArea* a = current();
    std::size_t i = n <= 0 ? 0 : static_cast<std::size_t>(n - 1);
    if (!a || i >= a->relations_.size()) return 0;
    for (std::size_t k = 0; k < areas_.size(); ++k)
        if (areas_[k] && areas_[k]->alias() == a->relations_[i].into) return static_cast<int>(k) + 1;
    return 0;
}

// Each area related to this one is moved to the record its key gives: by
// a seek in its controlling index, else by record number. A child's own
// relations follow from its move; a chain that leads back round is cut.
void WorkAreas::follow_relations(WorkArea& a) {
    if (a.relations_.empty() || relation_depth_ > kAreas) return;
    ++relation_depth_;
    for (Relation& r : a.relations_) {
        WorkArea* child = find(r.into);
        if (!child) continue;
        Value key;
        {
            CurrentIs here(*this, a);
            key = r.key.eval(rt_);
        }
        CurrentIs there(*this, *child);
        if (child->controlling())
            seek(key);
        else
            go_to(key.is_number() ? key.num() : 0);
    }
    --relation_depth_;
}

// ---- moving -----------------------------------------------------------

bool WorkAreas::visible(WorkArea& a) {
    if (a.eof_) return false;
    if (rt_.settings().on(Setting::Deleted) && a.deleted()) return false;
    if (!a.filter_) return true;
    CurrentIs here(*this, a);
    return a.filter_->eval(rt_).logical();
}

void WorkAreas::land(WorkArea& a, OpenIndex& ix, const IndexEntry& e) {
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
            IndexEntry at = a.index_at_ && a.index_at_->recno == a.recno_ ? *a.index_at_ : IndexEntry{key_of(a, *ix), a.recno_};
            e = forward ? ix->file.next(at.key, at.recno) : ix->file.prev(at.key, at.recno);
        }
        if (!e) return false;
        land(a, *ix, *e);
        return true;
    }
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
        a.load(from_top ? 1 : count);
    }
    while (!a.eof_ && !visible(a))
        if (!step(a, from_top)) return a.load(count + 1);
}

void WorkAreas::go_top() {
    WorkArea* a = need_table("GO TOP");
    if (!a) return;
    guarded(rt_, "GO TOP", [&] {
        refresh(*a);
        first_visible(*a, true);
    });
    a->found_ = false;
    a->bof_ = a->eof_;
    follow_relations(*a);
}

void WorkAreas::go_bottom() {
    WorkArea* a = need_table("GO BOTTOM");
    if (!a) return;
    guarded(rt_, "GO BOTTOM", [&] {
        refresh(*a);
        first_visible(*a, false);
    });
    a->found_ = false;
    a->bof_ = a->eof_;
    follow_relations(*a);
}

void WorkAreas::go_to(double n) {
    WorkArea* a = need_table("GOTO");
    if (!a) return;
    guarded(rt_, "GOTO", [&] {
        refresh(*a);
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
        if (steps == 0) return a->load(a->eof_ ? 0 : a->recno_);
        const bool forward = steps > 0;
        for (long k = 0; k < std::labs(steps); ++k) {
            if (forward && a->eof_) return;
            for (;;) {
                if (!step(*a, forward)) {
                    if (forward) return a->load(a->lastrec() + 1);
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
        bool match = e->key.compare(0, prefix.size(), prefix) == 0;
        if (!match && !rt_.settings().on(Setting::Softseek)) a->load(0);
        return match;
    });
    follow_relations(*a);
    return a->found_;
}

// ---- changing ---------------------------------------------------------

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
        if (!write_record(a, rec, false)) return false;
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
    if (a.record_ != p.rec) write_record(a, p.rec, false);
    release_memos(a, p.released_memos);
    if (!here) a.load(back);
}

bool WorkAreas::end_record_changes(bool write) {
    if (record_changes_ == 0 || --record_changes_ > 0) return true;
    std::vector<PendingRecord> pending = std::move(pending_);
    pending_.clear();
    bool ok = true;
    for (PendingRecord& p : pending) {
        // Only areas still open, with the same table, are written.
        if (std::none_of(areas_.begin(), areas_.end(), [&](const auto& x) { return x.get() == p.area; })) continue;
        if (!write) {
            if (p.area->recno_ == p.recno) p.area->set_record(p.recno, p.saved);
            continue;
        }
        ok = guarded(rt_, "REPLACE", [&] {
            write_pending(p);
            return true;
        }) && ok;
    }
    return ok;
}

// Writes the changed current record, moving its entries in every index
// whose key it changes.
bool WorkAreas::write_record(WorkArea& a, const std::string& rec, bool) {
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
    return true;
}

void WorkAreas::delete_record(bool deleted) {
    WorkArea* a = need_table(deleted ? "DELETE" : "RECALL");
    if (!a || a->eof_ || !may_change(*a, deleted ? "DELETE" : "RECALL")) return;
    guarded(rt_, deleted ? "DELETE" : "RECALL", [&] {
        std::string rec = a->record_;
        rec[0] = deleted ? '*' : ' ';
        if (rec != a->record_) write_record(*a, rec, false);
    });
}

// ---- sharing ----------------------------------------------------------

void WorkAreas::refresh(WorkArea& a) {
    if (!a.table_.shared()) return;
    // What was read ahead may be another program's past.
    if (a.table_.refresh()) a.ahead_count_ = 0;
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
    if (!a || !a->table_.shared()) return true;
    raise_error(rt_, RunError{kDbError, "exclusive use required", command, {Value(a->table_.path())}});
    return false;
}

bool WorkAreas::lock_record(bool alone, uint32_t n) {
    WorkArea* a = current();
    if (!a) return false;
    if (!a->table_.shared()) return true;
    if (n == 0) n = a->recno_;
    guarded(rt_, "RLOCK", [&] { refresh(*a); });  // records another program appended count
    lock::RecordLocks& locks = a->table_.locks();
    if (alone && !locks.holds_file()) {
        // RLOCK() lets the area's other locks go; a refused one keeps them.
        if (n < 1 || n > a->lastrec() || !locks.lock_record(n)) return false;
        release_all_but(locks, n);
    } else if (n < 1 || n > a->lastrec() || !locks.lock_record(n)) {
        return false;
    }
    // The program sees the record as the program that changed it last left it.
    if (n == a->recno_ && !a->eof_)
        guarded(rt_, "RLOCK", [&] {
            a->ahead_count_ = 0;
            a->load(n);
        });
    return true;
}

bool WorkAreas::lock_table() {
    WorkArea* a = current();
    if (!a) return false;
    if (!a->table_.shared()) return true;
    if (!a->table_.locks().lock_file()) return false;
    guarded(rt_, "FLOCK", [&] {
        refresh(*a);
        a->ahead_count_ = 0;
        if (!a->eof_) a->load(a->recno_);
    });
    return true;
}

void WorkAreas::unlock(uint32_t n) {
    WorkArea* a = current();
    if (!a || !a->table_.shared()) return;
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
    return std::vector<uint32_t>(held.begin(), held.end());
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

// ---- fields through the variable lookup -------------------------------

namespace {
const Value* field_or_error(Runtime& rt, WorkArea& a, int i) {
    try {
        return &a.field(i);
    } catch (const DataError& e) {
        raise_data_error(rt, e, "FIELD");
        static const Value empty = Value::memo("");
        return &empty;
    }
}
}  // namespace

const Value* WorkAreas::peek_field(const std::string& key) {
    WorkArea* a = current();
    if (!a) return nullptr;
    int i = a->field_index(key);
    return i < 0 ? nullptr : field_or_error(rt_, *a, i);
}

bool WorkAreas::get_field(const std::string& key, Value& out) {
    const Value* v = peek_field(key);
    if (!v) return false;
    out = *v;
    return true;
}

bool WorkAreas::put_field(const std::string& key, const Value& v) {
    WorkArea* a = current();
    if (!a) return false;
    int i = a->field_index(key);
    if (i < 0) return false;
    replace_in(*a, i, v);
    return true;
}

bool WorkAreas::get_alias_field(const std::string& alias_key, const std::string& key, Value& out) {
    WorkArea* a = find(alias_key);
    if (!a) return false;
    int i = a->field_index(key);
    if (i < 0) return false;
    out = *field_or_error(rt_, *a, i);
    return true;
}

bool WorkAreas::put_alias_field(const std::string& alias_key, const std::string& key, const Value& v) {
    WorkArea* a = find(alias_key);
    if (!a) return false;
    int i = a->field_index(key);
    if (i < 0) return false;
    replace_in(*a, i, v);
    return true;
}

}  // namespace vk
