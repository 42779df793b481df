/*
 * Looks up a program's text by name straight from the table's files, going through the records in
 * order without an index. The function handed out keeps just the directory and opens the table
 * anew at each call. The first live record with a matching name gives a block number, which leads
 * to the text in the DBT file.
 */
#include "workbench/stored_programs.h"

#include "formats/data_error.h"
#include "formats/dbf.h"
#include "formats/dbt.h"
#include "formats/textfns.h"

namespace velkan {

namespace {

int field_index(const vk::DbfFile& table, const std::string& name) {
    const auto& fields = table.fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return static_cast<int>(i);
    return -1;
}

// The text of the first record (not marked deleted) stored under the name.
std::optional<std::string> stored_text(const std::string& dir, const std::string& upper_name) {
    vk::DbfFile table = vk::DbfFile::open_for_reading(dir + "/PRG.DBF");
    int name_field = field_index(table, "PRGNAME");
    int text_field = field_index(table, "PRG");
    if (name_field < 0 || text_field < 0) return std::nullopt;
    const vk::FieldDesc& name_desc = table.fields()[static_cast<std::size_t>(name_field)];
    const vk::FieldDesc& text_desc = table.fields()[static_cast<std::size_t>(text_field)];
    std::string record;
    for (uint32_t n = 1; n <= table.record_count(); ++n) {
        table.read_record(n, record);
        if (record.empty() || record[0] == '*') continue;
        std::string_view raw_name = std::string_view(record).substr(static_cast<std::size_t>(name_desc.offset),
                                                                    static_cast<std::size_t>(name_desc.length));
        // Only the stored name is folded to upper case, so upper_name must come in that way: "abc"
        // would not match even a record holding "abc".
        if (vk::upper(vk::trim(raw_name)) != upper_name) continue;
        uint32_t block = vk::decode_memo_block(std::string_view(record).substr(
            static_cast<std::size_t>(text_desc.offset), static_cast<std::size_t>(text_desc.length)));
        // Block 0 means the memo holds no text: the program is found but empty, unlike nullopt,
        // which means no such name.
        if (block == 0) return std::string();
        return vk::DbtFile::open_for_reading(dir + "/PRG.DBT").read(block);
    }
    return std::nullopt;
}

}  // namespace

vk::lang::ProgramSource stored_programs(const std::string& data_dir) {
    // The directory is captured by value because the function can outlive the caller's string.
    return [data_dir](const std::string& upper_name) -> std::optional<std::string> {
        try {
            return stored_text(data_dir, upper_name);
        } catch (const vk::DataError&) {
            return std::nullopt;
        }
    };
}

}  // namespace velkan
