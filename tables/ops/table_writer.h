// A new table built in memory and written whole: its memo file first, then
// the table, each to a temporary file beside its target that is flushed and
// renamed over it, so a failure leaves any old file of that name whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dbf.h"
#include "formats/value.h"

namespace vk {

// The memo file that goes with a table's host path: the same name with .DBT
// (.dbt when the table's extension is lower case).
std::string memo_path_for(const std::string& dbf_path);

// A value made to fit a field's type where the conversion is plain (a
// number into a character field by STR, a text into a number by VAL, a date
// into a character field as DTOS); undefined when it cannot be.
Value fit_to_field(const FieldDesc& f, const Value& v);

class TableWriter {
public:
    TableWriter(std::string dbf_path, std::vector<FieldDesc> fields, Date today);

    const std::vector<FieldDesc>& fields() const { return fields_; }
    const std::string& path() const { return path_; }
    uint32_t count() const { return count_; }

    // A record of these values, one per field in order; a missing or
    // unfitting value leaves its field blank.
    void add(const std::vector<Value>& values, bool deleted = false);
    // A record already in this table's layout, deletion flag first (a table
    // without memo fields copied whole).
    void add_raw(std::string_view record);

    // The table's bytes and its memo file's (empty without memo fields).
    std::string table_bytes() const;
    std::string memo_bytes() const;
    bool has_memo() const { return has_memo_; }

    // Writes the memo file, then the table. Throws DataError (Write).
    void commit() const;

private:
    std::string path_;
    std::vector<FieldDesc> fields_;
    Date today_;
    bool has_memo_ = false;
    uint32_t count_ = 0;
    int record_length_ = 1;
    // The records' bytes to the end of the last record.
    std::string& room_for(std::size_t bytes);
    std::string header_with_count() const;

    std::string header_;
    // The records in pieces of about 1 MiB, so that a large table grows
    // without its records being copied again and again.
    std::vector<std::string> records_;
    std::string memo_;
};

}  // namespace vk
