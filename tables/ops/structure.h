// A table's structure: copied to a new empty table, written out as the
// records of a structure-extended table (FIELD_NAME, FIELD_TYPE,
// FIELD_LEN, FIELD_DEC), built back from one, and listed.
#pragma once

#include <string>
#include <vector>

#include "formats/dbf.h"
#include "tables/ops/listing.h"

namespace vk {

// The fields of a structure-extended table.
std::vector<FieldDesc> structure_extended_fields();

// COPY STRUCTURE TO file [FIELDS list]: an empty table with the current
// one's fields (or those listed). False on an error (raised).
bool copy_structure(Runtime& rt, const std::string& file, const std::vector<std::string>& fields);

// COPY STRUCTURE EXTENDED TO file: a table with one record per field of
// the current one.
bool copy_structure_extended(Runtime& rt, const std::string& file);

// CREATE file: an empty structure-extended table, opened in the current area.
bool create_structure_table(Runtime& rt, const std::string& file);

// CREATE file FROM structure: a new empty table with the fields the
// structure table's records describe, opened in the current area. A record
// that describes no valid field (an unknown type, a bad length or name) is
// an error and nothing is created.
bool create_from(Runtime& rt, const std::string& file, const std::string& structure_file);

// DISPLAY STRUCTURE: the table's name, record count, date of last update,
// then one line per field and the total record width.
void display_structure(Runtime& rt, const LineSink& out);

}  // namespace vk
