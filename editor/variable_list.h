// The program's variables list between VAR and its record: HOLDVAR holds
// VAR[1..VN] as 15-character slices, and VN counts them. VAR is a memory
// variable because the pick lists show it by name.
#pragma once

#include "formats/value.h"

namespace velkan {

// At most this many names, each kept padded to this width in VAR and in
// the stored HOLDVAR.
inline constexpr int kMaxVariables = 100;
inline constexpr int kVariableWidth = 15;

// The name the pick lists are given.
inline constexpr const char* kVariableListName = "VAR";

// PUBLIC VAR: 100 unset entries.
void create_variable_list();
// VAR itself, shared by reference.
vk::Value variable_list();

// VAR[1..VN] from the current record's HOLDVAR.
void load_variables();

// HOLDVAR and VN from VAR: written together, so that the record never
// counts entries it does not hold (with VN 0, HOLDVAR is emptied).
void store_variables(int count);

}  // namespace velkan
