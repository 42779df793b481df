// The program's variables list between VAR and its record: HOLDVAR holds
// VAR[1..VN] as 15-character slices, and VN counts them.
#pragma once

namespace velkan {

// VAR[1..VN] from the current record's HOLDVAR.
void load_variables();

// HOLDVAR and VN from VAR: written together, so that the record never
// counts entries it does not hold (with VN 0, HOLDVAR is emptied).
void store_variables(int count);

}  // namespace velkan
