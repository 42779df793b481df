/*
 * Builds new tables from the records of open ones, and updates one open table from another. SORT,
 * TOTAL and JOIN first check their names, then collect finished rows in memory by walking the
 * records, and hand them to write_rows at the end. UPDATE writes no new table: it indexes the
 * current area's records by key and replaces fields in place while it walks the other area. Walks
 * and expressions work on the selected area, so the order of the select() calls matters
 * throughout.
 */
#include "tables/ops/derive.h"

#include <algorithm>
#include <map>

#include "formats/dates.h"
#include "formats/numtext.h"
#include "formats/textfns.h"
#include "tables/data_raise.h"
#include "core/errors.h"
#include "core/memvars.h"
#include "core/runtime.h"
#include "tables/ops/table_writer.h"
#include "tables/ops/transfer.h"
#include "tables/workarea.h"

namespace vk {

namespace {

// Raises the error itself, so a caller has only to return 0.
bool need_table(Runtime& rt, const char* command) {
    if (rt.areas().current()) return true;
    raise_error(rt, RunError{kDbError, "work area not in use", command, {}});
    return false;
}

// One record held in memory, its values in the order of the new table's fields. The deleted mark
// stays false unless it is copied, as current_row does for SORT.
struct Row {
    std::vector<Value> values;
    bool deleted = false;
};

// Every field's value on the current record.
Row current_row(WorkArea& a) {
    Row r;
    const std::size_t n = a.table().fields().size();
    r.values.reserve(n);
    for (std::size_t i = 0; i < n; ++i) r.values.push_back(a.field(static_cast<int>(i)));
    r.deleted = a.deleted();
    return r;
}

// Gives a negative, zero or positive result, as compare() does. Only the type of a is looked at,
// so both values must have the same type; sort_to ensures this by comparing the same field of two
// rows.
int order_of(const Value& a, const Value& b, bool ignore_case) {
    switch (a.type()) {
        case Type::Number: return a.num() < b.num() ? -1 : a.num() > b.num() ? 1 : 0;
        case Type::Date: return a.date().jdn < b.date().jdn ? -1 : a.date().jdn > b.date().jdn ? 1 : 0;
        case Type::Logical: return static_cast<int>(a.logical()) - static_cast<int>(b.logical());
        default: return ignore_case ? upper(a.text()).compare(upper(b.text())) : a.text().compare(b.text());
    }
}

// A key value as text that is equal exactly when the values are equal as
// keys: texts without their trailing blanks.
std::string key_text(const Value& v) {
    switch (v.type()) {
        // The leading letter keeps types apart: the text "T" becomes "CT" and a true value "LT".
        // Trailing blanks are cut from texts, so "AB" and "AB  " both become "CAB" and fields of
        // different widths can match.
        case Type::Number: return "N" + str_number(v.num(), 30, 9);
        case Type::Date: return "D" + dtos(v.date());
        case Type::Logical: return v.logical() ? "LT" : "LF";
        default: return "C" + trim(v.text());
    }
}

// A new table's records, written as one step (an open error may be retried).
uint32_t write_rows(Runtime& rt, const char* command, const std::string& file, const std::vector<FieldDesc>& fields,
                    const std::vector<Row>& rows) {
    const std::string path = rt.areas().table_path(file, "DBF");
    // A target in use ends the command with 0 before any row is added.
    if (table_in_use(rt, path, command)) return 0;
    TableWriter out(path, fields, rt.clock().today());
    for (const Row& r : rows) out.add(r.values, r.deleted);
    // Only commit() is inside the step: the rows are added once, outside it, so trying again does
    // not add them twice.
    return run_file_step(rt, command, [&] { out.commit(); }) ? out.count() : 0;
}

}  // namespace

uint32_t sort_to(Runtime& rt, const std::string& file, const std::vector<SortKey>& keys, const Scope& s) {
    if (!need_table(rt, "SORT")) return 0;
    WorkArea* a = rt.areas().current();
    // The field numbers run parallel to keys. All names are resolved before a record is read, so a
    // wrong name or a memo field ends the command early.
    std::vector<int> key_fields;
    for (const SortKey& k : keys) {
        int i = a->field_index(memvar_key(k.field));
        if (i < 0 || a->table().fields()[static_cast<std::size_t>(i)].type == 'M') {
            raise_error(rt, RunError{kDbError, i < 0 ? "variable does not exist" : "memo field cannot be sorted", "SORT",
                                     {Value(k.field)}});
            return 0;
        }
        key_fields.push_back(i);
    }
    std::vector<Row> rows;
    bool ok = run_file_step(rt, "SORT", [&] {
        walk_scope(rt, s, Scope::Kind::All, [&] {
            rows.push_back(current_row(*rt.areas().current()));
            return true;
        });
    });
    if (!ok) return 0;
    // The comparison must be a strict ordering. The first key that differs decides, and a
    // descending key turns the test round. When no key differs the answer is false both ways, and
    // the stable sort then keeps the rows in the order they were read.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& x, const Row& y) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::size_t f = static_cast<std::size_t>(key_fields[k]);
            int c = order_of(x.values[f], y.values[f], keys[k].ignore_case);
            if (c != 0) return keys[k].descending ? c > 0 : c < 0;
        }
        return false;
    });
    return write_rows(rt, "SORT", file, a->table().fields(), rows);
}

uint32_t total_on(Runtime& rt, const ValueOf& key, const std::string& file, const std::vector<std::string>& names,
                  const Scope& s) {
    if (!need_table(rt, "TOTAL")) return 0;
    WorkArea* a = rt.areas().current();
    const std::vector<FieldDesc>& all = a->table().fields();
    // Maps columns of the new table to fields of the old one: with a memo as field 1 of three,
    // kept is {0, 2}, so new column 1 is old field 2.
    std::vector<int> kept;  // fields of the new table: all but memos
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].type != 'M') kept.push_back(static_cast<int>(i));
    // Indexed by the old table's field number, not by the new column; the adding loop goes through
    // kept[j] to reach it.
    std::vector<char> summed(all.size(), 0);
    if (names.empty()) {
        for (std::size_t i = 0; i < all.size(); ++i) summed[i] = all[i].type == 'N';
    } else {
        for (const std::string& n : names) {
            int i = a->field_index(memvar_key(n));
            if (i < 0 || all[static_cast<std::size_t>(i)].type != 'N') {
                raise_error(rt, RunError{kDbError, i < 0 ? "variable does not exist" : "not a numeric field", "TOTAL", {Value(n)}});
                return 0;
            }
            summed[static_cast<std::size_t>(i)] = 1;
        }
    }
    std::vector<Row> rows;
    std::string run_key;
    bool ok = run_file_step(rt, "TOTAL", [&] {
        walk_scope(rt, s, Scope::Kind::All, [&] {
            WorkArea* here = rt.areas().current();
            std::string k = key_text(key());
            // Just the previous record's key is compared, so keys A, A, B, A give three rows, not
            // two. This is why the table has to be in key order.
            if (rows.empty() || k != run_key) {
                Row r;
                for (int i : kept) r.values.push_back(here->field(i));
                rows.push_back(std::move(r));
                run_key = k;
                return true;
            }
            // The same run goes on: listed fields are added to the row its first record began. The
            // other fields, and the number of decimals, stay as that first record had them.
            Row& r = rows.back();
            for (std::size_t j = 0; j < kept.size(); ++j)
                if (summed[static_cast<std::size_t>(kept[j])])
                    r.values[j] = Value::number(r.values[j].num() + here->field(kept[j]).num(), r.values[j].decimals());
            return true;
        });
    });
    if (!ok) return 0;
    std::vector<FieldDesc> fields;
    for (int i : kept) fields.push_back(all[static_cast<std::size_t>(i)]);
    return write_rows(rt, "TOTAL", file, fields, rows);
}

uint32_t update_from(Runtime& rt, const ValueOf& key, const std::string& alias,
                     const std::vector<std::pair<std::string, ValueOf>>& replacements) {
    if (!need_table(rt, "UPDATE")) return 0;
    WorkAreas& w = rt.areas();
    // The area is remembered by number, to come back to after each visit to the other one.
    const int here = w.selected();
    if (!w.find(memvar_key(alias))) {
        raise_error(rt, RunError{kDbError, "alias not found", "UPDATE", {Value(alias)}});
        return 0;
    }
    // The records here by key, then the other area's records one by one.
    std::map<std::string, std::vector<uint32_t>> by_key;
    // Record numbers are gathered before anything is replaced, so a replacement that changes a key
    // field does not change which records match. A key may stand for several records, all of which
    // are kept.
    walk_scope(rt, Scope::all(), Scope::Kind::All, [&] {
        by_key[key_text(key())].push_back(w.current()->recno());
        return true;
    });
    std::vector<std::vector<uint32_t>> targets;
    w.select(alias);
    walk_scope(rt, Scope::all(), Scope::Kind::All, [&] {
        auto it = by_key.find(key_text(key()));
        if (it == by_key.end()) return true;
        // The replacements need the current area selected, while the walk needs the other one, so
        // the selection is switched for the matches and put back before returning to walk_scope.
        const int other = w.selected();
        w.select(here);
        for (uint32_t recno : it->second) {
            w.go_to(recno);
            // The value is worked out anew for each target record, with the other area still on
            // its matching record. When several records there share a key, they apply one after
            // another: a plain value ends as the last one, while a field plus a value builds up.
            for (const auto& [field, value] : replacements) w.replace(field, value());
        }
        targets.push_back(it->second);
        w.select(other);
        return true;
    });
    w.select(here);
    // Leaves the current area at its top, not at the last record changed.
    w.go_top();
    std::vector<uint32_t> changed;
    for (const auto& t : targets) changed.insert(changed.end(), t.begin(), t.end());
    std::sort(changed.begin(), changed.end());
    // A record reached from several records of the other area counts once: lists {3, 7} and {7}
    // join to 3, 7, 7 and give 2.
    return static_cast<uint32_t>(std::unique(changed.begin(), changed.end()) - changed.begin());
}

uint32_t join_with(Runtime& rt, const std::string& alias, const std::string& file, const Condition& for_cond,
                   const std::vector<std::string>& names) {
    if (!need_table(rt, "JOIN")) return 0;
    WorkAreas& w = rt.areas();
    WorkArea* mine = w.current();
    WorkArea* other = w.find(memvar_key(alias));
    if (!other) {
        raise_error(rt, RunError{kDbError, "alias not found", "JOIN", {Value(alias)}});
        return 0;
    }
    // Each field of the new table: which area it comes from and where.
    struct Source {
        // Holding the area itself lets the row be read from both tables without switching the
        // selection.
        WorkArea* area;
        int index;
    };
    std::vector<FieldDesc> fields;
    std::vector<Source> sources;
    // Keeps fields and sources in step: entry i of one describes entry i of the other.
    auto add = [&](WorkArea* a, int i) {
        fields.push_back(a->table().fields()[static_cast<std::size_t>(i)]);
        sources.push_back({a, i});
    };
    if (names.empty()) {
        for (std::size_t i = 0; i < mine->table().fields().size(); ++i) add(mine, static_cast<int>(i));
        for (std::size_t i = 0; i < other->table().fields().size(); ++i)
            if (mine->field_index(memvar_key(other->table().fields()[i].name)) < 0) add(other, static_cast<int>(i));
    } else {
        for (const std::string& n : names) {
            std::size_t arrow = n.find("->");
            WorkArea* a = mine;
            std::string field = n;
            if (arrow != std::string::npos) {
                // For "CUST->NAME" the arrow is at 4, the alias is "CUST" and the field starts at
                // 6. A prefix that is not the joined alias gives a null area, which is then
                // reported like an unknown field.
                a = memvar_key(trim(n.substr(0, arrow))) == other->alias() ? other : nullptr;
                field = alltrim(n.substr(arrow + 2));
            }
            int i = a ? a->field_index(memvar_key(field)) : -1;
            if (i < 0) {
                raise_error(rt, RunError{kUndefError, "variable does not exist", "JOIN", {Value(n)}});
                return 0;
            }
            add(a, i);
        }
    }
    const int here = w.selected();
    std::vector<Row> rows;
    bool ok = run_file_step(rt, "JOIN", [&] {
        walk_scope(rt, Scope::all(), Scope::Kind::All, [&] {
            // The inner walk goes through the other table for each record here, so 3 records
            // against 4 test 12 pairs.
            w.select(alias);
            walk_scope(rt, Scope::all(), Scope::Kind::All, [&] {
                // The condition is evaluated with the current area selected. An empty condition
                // takes every pair.
                w.select(here);
                bool take = !for_cond || for_cond();
                if (take) {
                    Row r;
                    for (const Source& src : sources) r.values.push_back(src.area->field(src.index));
                    rows.push_back(std::move(r));
                }
                // The inner walk continues in the other area, so that one must be selected again
                // whether or not the pair was taken.
                w.select(alias);
                return true;
            });
            // The outer walk likewise needs its own area back before it moves to the next record.
            w.select(here);
            return true;
        });
    });
    if (!ok) return 0;
    return write_rows(rt, "JOIN", file, fields, rows);
}

}  // namespace vk
