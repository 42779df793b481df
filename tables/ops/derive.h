// Tables made from tables: SORT, TOTAL and JOIN write a new table from the
// records in scope; UPDATE changes the current table from another.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tables/ops/aggregate.h"
#include "tables/ops/scope.h"

namespace vk {

struct SortKey {
    std::string field;
    bool descending = false;   // /D
    bool ignore_case = false;  // /C
};

// SORT TO file ON field [/A|/D][/C], ... [scope]: the records in scope (ALL
// by default) in the order of the fields, equal ones in their order here.
// Returns the records written; a name that is not a field, or a memo
// field, is an error and nothing is written.
uint32_t sort_to(Runtime& rt, const std::string& file, const std::vector<SortKey>& keys, const Scope& s);

// TOTAL ON key TO file [FIELDS list] [scope]: one record per run of records
// with the same key value (the table must be in the key's order), holding
// the first record of the run with the numeric fields listed (all numeric
// fields when none are) summed over the run. Memo fields are left out.
uint32_t total_on(Runtime& rt, const ValueOf& key, const std::string& file, const std::vector<std::string>& fields,
                  const Scope& s);

// UPDATE ON key FROM alias REPLACE field WITH value, ...: for each record of
// the other area, the current area's records with the same key value (the
// key is evaluated in each area) take the values, evaluated with the
// current area selected (the other's fields as alias->field). The records
// may be in any order, so RANDOM needs nothing more. Returns the records
// changed.
uint32_t update_from(Runtime& rt, const ValueOf& key, const std::string& alias,
                     const std::vector<std::pair<std::string, ValueOf>>& replacements);

// JOIN WITH alias TO file FOR cond [FIELDS list]: one record for each pair
// of a record here and one of the other area meeting the condition
// (evaluated with the current area selected). The fields are those listed
// (plain names here, alias->name there), else all of this table's and
// those of the other's whose names this one lacks.
uint32_t join_with(Runtime& rt, const std::string& alias, const std::string& file, const Condition& for_cond,
                   const std::vector<std::string>& fields);

}  // namespace vk
