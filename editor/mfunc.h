// MFUNC: the program editor's key handler. The memo editor calls it at
// start-up, when idle and for every key it does not carry out itself; it
// keeps the status texts, records the restart position, gives each
// workbench key its meaning and answers with a result code.
#pragma once

#include "editor/state.h"
#include "formats/value.h"

namespace velkan {

// Result codes of a key handler.
namespace result {
inline constexpr int Action = 0;     // the key's own editor action (or dropped)
inline constexpr int ToggleInsert = 22;
inline constexpr int Keep = 23;      // end the edit with the edited text
inline constexpr int Abandon = 27;   // end the edit with the text as it was
inline constexpr int Drop = 32;      // drop the key
}  // namespace result

// MFUNC(MODE, LINE, COL), on the workbench's state.
vk::Value MFUNC(WorkbenchState& s, vk::Args& args);

}  // namespace velkan
