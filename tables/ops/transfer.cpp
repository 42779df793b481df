#include "tables/ops/transfer.h"

#include <unistd.h>

#include <cerrno>

#include "tables/data_raise.h"
#include "formats/textfile.h"
#include "core/errors.h"
#include "core/memvars.h"
#include "core/runtime.h"
#include "tables/ops/table_writer.h"
#include "tables/workarea.h"

namespace vk {

namespace {

// The alias a table read by APPEND FROM is opened under for the while.
constexpr const char* kSourceAlias = "_APPEND";

bool need_table(Runtime& rt, const char* command) {
    if (rt.areas().current()) return true;
    raise_error(rt, RunError{kDbError, "work area not in use", command, {}});
    return false;
}

DataError write_error(const std::string& path) {
    return DataError(DataError::Kind::Write, path, "write error: " + path, dos_error_of(errno));
}

// The area that has this table open, 0 when none.
int area_with(Runtime& rt, const std::string& host_path) {
    WorkAreas& w = rt.areas();
    const int saved = w.selected();
    int found = 0;
    for (int n = 1; n <= WorkAreas::kAreas && !found; ++n) {
        w.select(n);
        if (WorkArea* a = w.current(); a && a->table().path() == host_path) found = n;
    }
    w.select(saved);
    return found;
}

}  // namespace

std::optional<std::vector<int>> chosen_fields(Runtime& rt, const std::vector<std::string>& names, const char* command) {
    WorkArea* a = rt.areas().current();
    if (!a) return std::nullopt;
    std::vector<int> out;
    if (names.empty()) {
        for (std::size_t i = 0; i < a->table().fields().size(); ++i) out.push_back(static_cast<int>(i));
        return out;
    }
    for (const std::string& n : names) {
        int i = a->field_index(memvar_key(n));
        if (i < 0) {
            raise_error(rt, RunError{kUndefError, "variable does not exist", command, {Value(n)}});
            return std::nullopt;
        }
        out.push_back(i);
    }
    return out;
}

bool table_in_use(Runtime& rt, const std::string& host_path, const char* command) {
    if (!area_with(rt, host_path)) return false;
    raise_error(rt, RunError{kDbError, "file is in use", command, {Value(host_path)}});
    return true;
}

uint32_t copy_to(Runtime& rt, const std::string& file, const std::vector<std::string>& names, const Scope& s,
                 const TextFormat& fmt) {
    if (!need_table(rt, "COPY")) return 0;
    WorkAreas& w = rt.areas();
    std::optional<std::vector<int>> chosen = chosen_fields(rt, names, "COPY");
    if (!chosen) return 0;
    const std::vector<int>& idx = *chosen;
    std::vector<FieldDesc> fields;
    for (int i : idx) fields.push_back(w.current()->table().fields()[static_cast<std::size_t>(i)]);
    const bool text = fmt.kind != TextFormat::Kind::Dbf;
    const std::string path = w.table_path(file, text ? "TXT" : "DBF");
    if (table_in_use(rt, path, "COPY")) return 0;
    // A table without memos copied whole is copied record by record as it lies.
    const bool whole = !text && names.empty() && !w.current()->table().has_memo();
    uint32_t copied = 0;
    run_file_step(rt, "COPY", [&] {
        TableWriter out(path, fields, rt.clock().today());
        std::string lines;
        std::vector<Value> values(fields.size());
        copied = walk_scope(rt, s, Scope::Kind::All, [&] {
            WorkArea* here = w.current();
            if (whole) {
                out.add_raw(here->raw_record());
                return true;
            }
            for (std::size_t k = 0; k < idx.size(); ++k) values[k] = here->field(idx[k]);
            if (text)
                lines.append(text_line(fmt, fields, values)).append("\r\n");
            else
                out.add(values, here->deleted());
            return true;
        });
        if (!text)
            out.commit();
        else if (!write_file_atomically(path, lines + '\x1a'))
            throw write_error(path);
    });
    return copied;
}

std::vector<std::vector<Value>> read_table_rows(Runtime& rt, const std::string& path, const std::vector<FieldDesc>& wanted,
                                            const Condition& for_cond) {
    WorkAreas& w = rt.areas();
    const int target = w.selected();
    std::vector<std::vector<Value>> rows;
    int source = area_with(rt, path);
    const bool opened_here = source == 0;
    uint32_t saved_recno = 0;
    if (opened_here) {
        if (!w.select(0) || !w.use(path, kSourceAlias)) {
            w.select(target);
            return rows;
        }
        source = w.selected();
    } else {
        w.select(source);
        saved_recno = w.current()->recno();
    }
    std::vector<int> from;
    for (const FieldDesc& f : wanted) from.push_back(w.current()->field_index(memvar_key(f.name)));
    Scope all = Scope::all();
    all.for_cond = for_cond;
    walk_scope(rt, all, Scope::Kind::All, [&] {
        WorkArea* a = w.current();
        std::vector<Value> row(wanted.size());
        for (std::size_t k = 0; k < from.size(); ++k)
            if (from[k] >= 0) row[k] = a->field(from[k]);
        rows.push_back(std::move(row));
        return true;
    });
    if (opened_here)
        w.use("");
    else
        w.go_to(saved_recno);
    w.select(target);
    return rows;
}

namespace {

// A text file's lines as a table of the target's structure beside it, so
// that its records are read (and FOR judged) like any table's.
std::string table_of_text(Runtime& rt, const std::string& text_path, const std::vector<FieldDesc>& fields,
                          const TextFormat& fmt) {
    std::optional<std::string> bytes = read_whole_file(text_path);
    if (!bytes) throw open_failure(text_path, errno);
    std::vector<FieldDesc> plain;
    for (const FieldDesc& f : fields)
        if (f.type != 'M') plain.push_back(f);
    std::string temp = text_path + ".vkappend.dbf";
    TableWriter out(temp, plain, rt.clock().today());
    for (std::string_view line : text_lines(*bytes)) out.add(parse_text_line(fmt, plain, line));
    out.commit();
    return temp;
}

}  // namespace

uint32_t append_from(Runtime& rt, const std::string& file, const std::vector<std::string>& names,
                     const Condition& for_cond, const TextFormat& fmt) {
    if (!need_table(rt, "APPEND")) return 0;
    WorkAreas& w = rt.areas();
    std::optional<std::vector<int>> chosen = chosen_fields(rt, names, "APPEND");
    if (!chosen) return 0;
    std::vector<FieldDesc> wanted;
    for (int i : *chosen) wanted.push_back(w.current()->table().fields()[static_cast<std::size_t>(i)]);

    const bool text = fmt.kind != TextFormat::Kind::Dbf;
    std::string source = w.found_path(file, text ? "TXT" : "DBF");
    std::vector<std::vector<Value>> rows;
    bool ok = run_file_step(rt, "APPEND", [&] {
        if (text) {
            std::string temp = table_of_text(rt, source, wanted, fmt);
            rows = read_table_rows(rt, temp, wanted, for_cond);
            unlink(temp.c_str());
        } else {
            rows = read_table_rows(rt, source, wanted, for_cond);
        }
    });
    if (!ok) return 0;
    uint32_t added = 0;
    for (const std::vector<Value>& row : rows) {
        w.append_blank();
        WorkArea* a = w.current();
        if (!a || a->eof()) break;
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            Value v = fit_to_field(wanted[k], row[k]);
            if (!v.is_undefined()) w.replace(wanted[k].name, v);
        }
        ++added;
    }
    return added;
}

}  // namespace vk
