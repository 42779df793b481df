/*
 * Compares an index file with the records of its table, and finds which file of a table is
 * corrupt. index_fault goes from checks of the whole file to each entry in turn, and returns the
 * first disagreement it meets as text. damaged_table_file tries the table and then its memo file,
 * and names the one whose error says it is corrupt. Both open the files themselves and turn a
 * DataError into their result.
 */
#include "workbench/data_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "formats/data_error.h"
#include "formats/dbf.h"
#include "formats/dbt.h"
#include "formats/dospath.h"
#include "formats/ntx.h"
#include "formats/textfns.h"

namespace velkan {

std::string data_file(const std::string& name) { return vk::dos::host_path(name, vk::dos::data_dir()); }

namespace {

// The character fields a key made of field names joined by "+" is built
// from; empty when the key is anything else (then its entries' keys are
// not compared).
std::vector<vk::FieldDesc> key_fields(const vk::DbfFile& table, const std::string& key_expr) {
    std::vector<vk::FieldDesc> out;
    std::size_t from = 0;
    for (;;) {
        std::size_t plus = key_expr.find('+', from);
        // For "A+B" the first pass takes one character from 0 and the next starts at 2; with no
        // plus left, npos takes the rest of the expression.
        std::string name = vk::upper(vk::alltrim(key_expr.substr(from, plus == std::string::npos ? plus : plus - from)));
        auto f = std::find_if(table.fields().begin(), table.fields().end(),
                              [&](const vk::FieldDesc& d) { return d.name == name && d.type == 'C'; });
        // One part that is no character field, such as a function call or a numeric field, drops
        // the whole list: a key built from only some parts could not be compared.
        if (f == table.fields().end()) return {};
        out.push_back(*f);
        if (plus == std::string::npos) return out;
        from = plus + 1;
    }
}

}  // namespace

std::string index_fault(const std::string& table_path, const std::string& index_path, const std::string& key_expr) {
    // Declared outside the first try so that the table stays open for the second, where a
    // DataError becomes the reason returned instead of "".
    std::optional<vk::DbfFile> table;
    try {
        table = vk::DbfFile::open(table_path);
    } catch (const vk::DataError&) {
        return "";  // opening the table reports that
    }
    try {
        vk::NtxFile index = vk::NtxFile::open(index_path);
        if (index.interrupted()) return "it was left in the middle of a change";
        if (vk::upper(index.key_expr()) != vk::upper(key_expr)) return "it was built on " + index.key_expr();
        std::vector<vk::IndexEntry> entries = index.entries();
        const uint32_t records = table->record_count();
        // With the count equal, each number in range and none seen twice, every record has exactly
        // one entry: for 3 records they can only be 1, 2 and 3.
        if (entries.size() != records)
            return std::to_string(entries.size()) + " entries for " + std::to_string(records) + " records";
        std::vector<vk::FieldDesc> fields = key_fields(*table, key_expr);
        std::string all;
        if (!fields.empty()) table->read_records(1, records, all);
        const auto reclen = static_cast<std::size_t>(table->record_length());
        // Record numbers start at 1, so slot 0 stays unused.
        std::vector<bool> seen(records + 1, false);
        for (const vk::IndexEntry& e : entries) {
            if (e.recno < 1 || e.recno > records)
                return "an entry for record " + std::to_string(e.recno) + " past the table's end";
            if (seen[e.recno]) return "two entries for record " + std::to_string(e.recno);
            seen[e.recno] = true;
            if (fields.empty()) continue;
            // Records lie end to end in the buffer: with a record length of 50, record 3 starts at
            // (3 - 1) * 50 = 100.
            std::string_view rec = std::string_view(all).substr((e.recno - 1) * reclen, reclen);
            std::string key;
            for (const vk::FieldDesc& f : fields)
                key += rec.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.length));
            if (vk::padr(key, index.key_size()) != e.key)
                return "the entry for record " + std::to_string(e.recno) + " does not match its key";
        }
        return "";
    } catch (const vk::DataError& e) {
        // The reason names the file without its directory, to fit a notice.
        std::string why = e.what();
        std::string name = std::filesystem::path(index_path).filename().string();
        for (std::size_t at; (at = why.find(index_path)) != std::string::npos;) why.replace(at, index_path.size(), name);
        return why;
    }
}

std::string damaged_table_file(const std::string& table) {
    std::string dbf = data_file(table + ".DBF");
    try {
        vk::DbfFile t = vk::DbfFile::open(dbf);
        if (!t.has_memo()) return "";
        std::string dbt = data_file(table + ".DBT");
        try {
            vk::DbtFile::open(dbt);
        } catch (const vk::DataError& e) {
            // A memo file that fails for another reason is not called damaged; control falls
            // through to the "" at the end.
            if (e.kind == vk::DataError::Kind::CorruptMemo) return dbt;
        }
    } catch (const vk::DataError& e) {
        if (e.kind == vk::DataError::Kind::CorruptTable) return dbf;
    }
    return "";
}

bool table_missing(const std::string& table) {
    struct stat st;
    return stat(data_file(table + ".DBF").c_str(), &st) != 0;
}

}  // namespace velkan
