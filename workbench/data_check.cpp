#include "workbench/data_check.h"

#include <sys/stat.h>

#include <vector>

#include "formats/data_error.h"
#include "formats/dbf.h"
#include "formats/dbt.h"
#include "formats/dospath.h"
#include "formats/ntx.h"
#include "formats/textfns.h"
#include "runtime/expr.h"
#include "runtime/runtime.h"
#include "runtime/xbase_data.h"

namespace velkan {

std::string data_file(const std::string& name) { return vk::dos::host_path(name, vk::dos::data_dir()); }

std::string index_fault(const std::string& index_path, const std::string& key_expr) {
    try {
        vk::NtxFile index = vk::NtxFile::open(index_path);
        if (index.interrupted()) return "it was left in the middle of a change";
        if (vk::upper(index.key_expr()) != vk::upper(key_expr)) return "it was built on " + index.key_expr();
        std::vector<vk::IndexEntry> entries = index.entries();
        const auto records = static_cast<uint32_t>(vk::LASTREC());
        if (entries.size() != records)
            return std::to_string(entries.size()) + " entries for " + std::to_string(records) + " records";
        vk::Expression key = vk::Expression::parse(key_expr);
        std::vector<bool> seen(records + 1, false);
        for (const vk::IndexEntry& e : entries) {
            if (e.recno < 1 || e.recno > records) return "an entry for record " + std::to_string(e.recno) + " past the table's end";
            if (seen[e.recno]) return "two entries for record " + std::to_string(e.recno);
            seen[e.recno] = true;
            vk::GOTO(e.recno);
            vk::Value v = key.eval(vk::rt());
            if (v.is_text() && vk::padr(v.text(), index.key_size()) != e.key)
                return "the entry for record " + std::to_string(e.recno) + " does not match its key";
        }
        return "";
    } catch (const vk::DataError& e) {
        return e.what();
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
