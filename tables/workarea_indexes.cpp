// Index keys: building, opening and choosing the indexes of a work area.
#include "tables/workarea.h"

#include <algorithm>
#include <cctype>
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

// Turns the values of key expressions into fixed-width byte keys, and builds, opens, rebuilds and
// chooses the indexes of an area. index_on takes the key's width from an empty record, has
// all_keys collect a key for each record, and builds the file from them; rebuild goes the same way
// for an index already open. Keys made singly here and in bulk by all_keys use the same number and
// date forms, so that a sought value compares properly with the stored ones. Code that loads other
// records on the way puts the former record back.
std::string WorkAreas::key_bytes(const Value& v, const NtxFile& f) {
    const int size = f.key_size();
    switch (v.type()) {
        case Type::Text:
        case Type::Memo: return padr(v.text(), size);
        case Type::Number: return numeric_key(v.num(), size, f.decimals());
        case Type::Date: return padr(dtos(v.date()), size);
        case Type::Logical: return padr(v.logical() ? "T" : "F", size);
        default: return std::string(static_cast<std::size_t>(size), ' ');
    }
}

bool WorkAreas::numeric_key_of(WorkArea& a, const OpenIndex& ix) {
    const uint32_t saved = a.recno_;
    // The record after the last one is the empty record, so the key's type can be told even when
    // the table has no records.
    a.load(a.lastrec() + 1);
    bool number;
    {
        CurrentIs here(*this, a);
        number = ix.key.eval(rt_).is_number();
    }
    a.load(saved);
    return number;
}

std::string WorkAreas::key_of(WorkArea& a, OpenIndex& ix) {
    CurrentIs here(*this, a);
    return key_bytes(ix.key.eval(rt_), ix.file);
}

namespace {

// The character field a key expression is no more than the name of: its
// bytes in the record are the key. -1 for any other expression.
int plain_text_field(WorkArea& a, const Expression& key, int size) {
    const std::string name = alltrim(key.text());
    // NAME passes this test, while UPPER(NAME) fails on its parentheses and has to be evaluated.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        }))
        return -1;
    int i = a.field_index(memvar_key(name));
    if (i < 0) return -1;
    const FieldDesc& f = a.table().fields()[static_cast<std::size_t>(i)];
    // The lengths must agree because all_keys copies exactly size bytes from the field's offset; a
    // shorter field would bring in bytes of its neighbour.
    return f.type == 'C' && f.length == size ? i : -1;
}

}  // namespace

IndexKeys WorkAreas::all_keys(WorkArea& a, const Expression& key, int size, int decimals) {
    const uint32_t count = a.lastrec();
    IndexKeys out(size, count);
    const uint32_t saved = a.recno_;
    // Records are read in blocks of about 262144 bytes: 100-byte records come 2621 at a time. A
    // record longer than that still gives a chunk of 1, so the loop moves on.
    const uint32_t chunk = std::max<uint32_t>(1, 262144 / static_cast<uint32_t>(a.table_.record_length()));
    const std::size_t reclen = static_cast<std::size_t>(a.table_.record_length());
    const int field = plain_text_field(a, key, size);
    const std::size_t field_at = field >= 0 ? static_cast<std::size_t>(a.table_.fields()[static_cast<std::size_t>(field)].offset) : 0;
    std::string buf;
    CurrentIs here(*this, a);
    for (uint32_t first = 1; first <= count; first += chunk) {
        // The last block may be short: with 3000 records and a chunk of 2621, the second read
        // starts at 2622 and takes 379.
        uint32_t n = std::min(chunk, count - first + 1);
        a.table_.read_records(first, n, buf);
        for (uint32_t i = 0; i < n; ++i) {
            std::string_view record = std::string_view(buf).substr(i * reclen, reclen);
            // A plain field needs no evaluation; its bytes go straight from the block into the
            // keys, and the area's own record is left alone.
            if (field >= 0) {
                out.add(record.substr(field_at, static_cast<std::size_t>(size)), first + i);
                continue;
            }
            // The expression reads fields through the area, so the area is given this record from
            // the block before the key is evaluated.
            a.set_record(first + i, record);
            Value v = key.eval(rt_);
            switch (v.type()) {
                case Type::Number: out.add(numeric_key(v.num(), size, decimals), first + i); break;
                case Type::Date: out.add(dtos(v.date()), first + i); break;
                case Type::Logical: out.add(v.logical() ? "T" : "F", first + i); break;
                default: out.add(v.text(), first + i); break;
            }
        }
    }
    a.load(saved);
    return out;
}

void WorkAreas::rebuild(WorkArea& a, OpenIndex& ix) {
    // The keys are collected before the file is touched, so an error while reading the table
    // leaves the index as it was.
    IndexKeys keys = all_keys(a, ix.key, ix.file.key_size(), ix.file.decimals());
    // Other programs hold a shared index open: it is built in its own file.
    if (ix.file.shared()) return ix.file.build_in_place(keys);
    // Path, key text, sizes and uniqueness are all taken from the old file, which is replaced when
    // the new one has been built.
    ix.file = NtxFile::build(ix.file.path(), ix.file.key_expr(), ix.file.key_size(), ix.file.decimals(), keys,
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
        // seek may return an entry with some other key, so finding one is not enough; the keys
        // have to be equal before the new one is dropped.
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
        // The width is fixed here for the life of the index. A key that is just a number field of
        // length 8 with 2 decimals takes 8 and 2 from the field. Any other numeric expression gets
        // 10 digits plus room for the point and decimals: 2 decimals give 10 + 3 = 13, none give
        // 10.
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
            // Text takes the width it has on the empty record, so an expression should give its
            // full width there; longer values do not widen the key.
            default: size = static_cast<int>(blank.text().size()); break;
        }
        a->load(saved);
        std::string path = table_path(file, "NTX");
        // A key too wide for a page to hold any item is refused here, while the area's present
        // indexes are still open.
        if (NtxFile::items_per_page(size) == 0)
            throw DataError(DataError::Kind::BadKey, path, "index key of " + std::to_string(size) + " bytes");
        IndexKeys keys = all_keys(*a, key, size, decimals);
        // The old indexes are let go after the keys have been collected, so an error up to this
        // point keeps them. The new index then stands alone as order 1.
        a->indexes_.clear();
        a->order_ = 1;
        unique = unique || rt_.settings().on(Setting::Unique);
        a->indexes_.push_back(OpenIndex{NtxFile::build(path, key_text, size, decimals, keys, unique), std::move(key)});
        go_top();
        return true;
    });
}

bool WorkAreas::set_index(const std::vector<std::string>& files) {
    WorkArea* a = need_table("SET INDEX");
    if (!a) return false;
    // The open indexes are dropped first, so an empty list of files simply closes them all.
    a->indexes_.clear();
    a->order_ = 1;
    bool all = true;
    for (const std::string& name : files) {
        if (trim(name).empty()) continue;
        std::string path = found_path(name, "NTX");
        // Each file is a step of its own: one that fails makes the result false, but the files
        // after it are still tried.
        bool ok = run_file_step("SET INDEX", [&] {
            NtxFile f = NtxFile::open(path, a->table_.shared());
            // The key comes from the file, so it may only read: a key that
            // would write a file or change state is no index we wrote.
            Expression key = Expression::parse(f.key_expr());
            if (!key.is_safe(rt_.procs()))
                throw DataError(DataError::Kind::CorruptIndex, path, "index file corrupted: key " + f.key_expr());
            a->indexes_.push_back(OpenIndex{std::move(f), std::move(key)});
            // A change was cut short (the program was killed): the pages may
            // not agree with the table any more, so they are built afresh.
            // So is an index of numbers an earlier version wrote, whose keys
            // put negative numbers out of order.
            OpenIndex& opened = a->indexes_.back();
            // The version is tested first because numeric_key_of loads a record and evaluates the
            // key, which is needed just for older files. The key has passed the is_safe test by
            // then.
            if (opened.file.interrupted() || (opened.file.version() < kOrderedNumbersVersion && numeric_key_of(*a, opened)))
                rebuild(*a, opened);
        });
        all = all && ok;
    }
    // The record pointer moves to the top of the first index; when none was opened it stays where
    // it was.
    if (!a->indexes_.empty()) go_top();
    return all;
}

bool WorkAreas::set_order(int n) {
    WorkArea* a = need_table("SET ORDER");
    if (!a) return false;
    // Zero is accepted as well as 1 up to the number of indexes: with two open, 0, 1 and 2 pass,
    // while 3 returns false without an error and keeps the present order.
    if (n < 0 || static_cast<std::size_t>(n) > a->indexes_.size()) return false;
    a->order_ = n;
    // The remembered entry belongs to the former order. Were it kept, step would look for its key
    // in the wrong index; without it, step works the key out from the record.
    a->index_at_.reset();
    return true;
}

std::string WorkAreas::indexkey(int n) {
    WorkArea* a = current();
    if (!a) return "";
    std::size_t i = n <= 0 ? 0 : static_cast<std::size_t>(n - 1);
    return i < a->indexes_.size() ? a->indexes_[i].file.key_expr() : "";
}

}  // namespace vk
