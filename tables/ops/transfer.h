// COPY TO and APPEND FROM: records to and from another table or a text file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tables/ops/scope.h"
#include "tables/ops/text_records.h"

namespace vk {

// COPY TO file [FIELDS list] [scope] [SDF | DELIMITED [WITH c]]: the
// records in scope (ALL by default; deleted ones keep their mark unless SET
// DELETED is ON) written to a new table, or to a text file (.TXT by
// default). An empty field list copies every field. Returns the records
// written; a name that is not a field, or the target being open, is an
// error and nothing is written.
uint32_t copy_to(Runtime& rt, const std::string& file, const std::vector<std::string>& fields, const Scope& s,
                 const TextFormat& fmt);

// APPEND FROM file [FIELDS list] [FOR cond] [SDF | DELIMITED [WITH c]]:
// adds the records of another table (the fields of the same name, values
// fitted to the field's type) or of a text file's lines to the current
// table. FOR is judged on the record read, with its fields by name.
// Returns the records added.
uint32_t append_from(Runtime& rt, const std::string& file, const std::vector<std::string>& fields,
                     const Condition& for_cond, const TextFormat& fmt);

// The records of the table at host_path (opened for the while in a free
// area, or read where it is already open) that meet the condition, judged
// with the table's own fields; each row gives the values of its fields
// named like `wanted`'s, undefined where it has none.
std::vector<std::vector<Value>> read_table_rows(Runtime& rt, const std::string& host_path,
                                                const std::vector<FieldDesc>& wanted, const Condition& for_cond);

// The fields of the current area named in the list, all when it is empty;
// a name the table lacks is raised as an error and gives nullopt.
std::optional<std::vector<int>> chosen_fields(Runtime& rt, const std::vector<std::string>& names, const char* command);

// An error when a work area has this table open (a new file would replace it).
bool table_in_use(Runtime& rt, const std::string& host_path, const char* command);

}  // namespace vk
