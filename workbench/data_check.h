// Checks of the data files at start-up: an index must hold exactly its
// table's keys, and a table that will not open is told apart as missing,
// held by another program or damaged.
#pragma once

#include <string>

namespace velkan {

// Why the index file does not agree with its table: damaged pages or
// header, left in the middle of a change, built on another key, an entry
// past the table's end or one whose key is not its record's. "" when it
// agrees, or when the table itself will not open (opening it says why).
// Neither file may be open.
std::string index_fault(const std::string& table_path, const std::string& index_path, const std::string& key_expr);

// The file of the table (TABLE.DBF or its memo file) that is damaged, when
// one is; "" when both open. Only for a table not open here.
std::string damaged_table_file(const std::string& table);

// True when the table's .DBF is not in the data directory.
bool table_missing(const std::string& table);

// The host path of a file of the data directory.
std::string data_file(const std::string& name);

}  // namespace velkan
