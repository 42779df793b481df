#include "tables/ops/structure.h"

#include <cctype>

#include "tables/data_raise.h"
#include "formats/dospath.h"
#include "formats/dates.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "tables/ops/table_writer.h"
#include "tables/ops/transfer.h"
#include "formats/textfns.h"
#include "tables/workarea.h"

namespace vk {

namespace {

const char* type_name(char t) {
    switch (t) {
        case 'C': return "Character";
        case 'N': return "Numeric";
        case 'D': return "Date";
        case 'L': return "Logical";
        case 'M': return "Memo";
        default: return "?";
    }
}

bool write_table(Runtime& rt, const TableWriter& out, const char* command) {
    if (table_in_use(rt, out.path(), command)) return false;
    return run_file_step(rt, command, [&] { out.commit(); });
}

// The field a structure record describes; nullopt when it is not one.
std::optional<FieldDesc> described_field(const std::vector<Value>& row) {
    FieldDesc f;
    f.name = upper(alltrim(row[0].text()));
    std::string type = upper(alltrim(row[1].text()));
    f.type = type.empty() ? ' ' : type[0];
    int len = static_cast<int>(row[2].num()), dec = static_cast<int>(row[3].num());
    bool name_ok = !f.name.empty() && f.name.size() <= 10 && std::isalpha(static_cast<unsigned char>(f.name[0]));
    for (char c : f.name) name_ok = name_ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!name_ok) return std::nullopt;
    switch (f.type) {
        case 'C': if (len < 1 || len > 65535) return std::nullopt; break;
        case 'N': if (len < 1 || len > 19 || dec < 0 || (dec > 0 && dec > len - 2)) return std::nullopt; break;
        case 'D': case 'L': case 'M': break;
        default: return std::nullopt;
    }
    f.length = len;
    f.decimals = f.type == 'N' ? dec : 0;
    return f;
}

}  // namespace

std::vector<FieldDesc> structure_extended_fields() {
    return {{"FIELD_NAME", 'C', 10, 0}, {"FIELD_TYPE", 'C', 1, 0}, {"FIELD_LEN", 'N', 3, 0}, {"FIELD_DEC", 'N', 3, 0}};
}

bool copy_structure(Runtime& rt, const std::string& file, const std::vector<std::string>& names) {
    WorkAreas& w = rt.areas();
    if (!w.current()) {
        raise_error(rt, RunError{kDbError, "work area not in use", "COPY", {}});
        return false;
    }
    std::optional<std::vector<int>> chosen = chosen_fields(rt, names, "COPY");
    if (!chosen) return false;
    std::vector<FieldDesc> fields;
    for (int i : *chosen) fields.push_back(w.current()->table().fields()[static_cast<std::size_t>(i)]);
    return write_table(rt, TableWriter(w.table_path(file, "DBF"), fields, rt.clock().today()), "COPY");
}

bool copy_structure_extended(Runtime& rt, const std::string& file) {
    WorkAreas& w = rt.areas();
    if (!w.current()) {
        raise_error(rt, RunError{kDbError, "work area not in use", "COPY", {}});
        return false;
    }
    TableWriter out(w.table_path(file, "DBF"), structure_extended_fields(), rt.clock().today());
    for (const FieldDesc& f : w.current()->table().fields())
        out.add({Value(f.name), Value(std::string(1, f.type)), Value(f.length), Value(f.decimals)});
    return write_table(rt, out, "COPY");
}

bool create_structure_table(Runtime& rt, const std::string& file) {
    WorkAreas& w = rt.areas();
    std::string path = w.table_path(file, "DBF");
    w.use("");
    return write_table(rt, TableWriter(path, structure_extended_fields(), rt.clock().today()), "CREATE") &&
           w.use(path, dos::base_name(file));
}

bool create_from(Runtime& rt, const std::string& file, const std::string& structure_file) {
    WorkAreas& w = rt.areas();
    std::vector<std::vector<Value>> rows =
        read_table_rows(rt, w.found_path(structure_file, "DBF"), structure_extended_fields(), {});
    std::vector<FieldDesc> fields;
    for (const std::vector<Value>& row : rows) {
        std::optional<FieldDesc> f = described_field(row);
        if (!f) {
            raise_error(rt, RunError{kDbError, "invalid field in structure", "CREATE",
                                     {Value(trim(row[0].text())), Value(trim(row[1].text()))}});
            return false;
        }
        fields.push_back(*f);
    }
    if (fields.empty()) {
        raise_error(rt, RunError{kDbError, "no fields in structure", "CREATE", {Value(structure_file)}});
        return false;
    }
    std::string path = w.table_path(file, "DBF");
    w.use("");
    return write_table(rt, TableWriter(path, fields, rt.clock().today()), "CREATE") && w.use(path, dos::base_name(file));
}

void display_structure(Runtime& rt, const LineSink& out) {
    WorkArea* a = rt.areas().current();
    if (!a) {
        raise_error(rt, RunError{kDbError, "work area not in use", "DISPLAY", {}});
        return;
    }
    const DbfFile& t = a->table();
    out("Structure for database: " + t.path());
    out("Number of data records: " + padl(std::to_string(t.record_count()), 7));
    out("Date of last update   : " + dtoc(t.last_update(), rt.settings().date_form()));
    out("Field  Field Name  Type       Width    Dec");
    int n = 0;
    for (const FieldDesc& f : t.fields()) {
        std::string line = padl(std::to_string(++n), 5) + "  " + padr(f.name, 10) + "  " + padr(type_name(f.type), 9) +
                           padl(std::to_string(f.length), 7);
        if (f.type == 'N') line += padl(std::to_string(f.decimals), 7);
        out(line);
    }
    out("** Total **" + padl(std::to_string(t.record_length()), 27));
}

}  // namespace vk
