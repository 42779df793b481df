// VELKAN: the workbench's entry operation and the frame of the whole run.
#pragma once

#include <optional>
#include <string>

#include "editor/state.h"

namespace velkan {

// Runs the workbench on the program named: a name or a path to its .PRG
// file (see program_argument).
void VELKAN(const std::optional<std::string>& memname);
// The same on a state the caller owns, which it may look at while the run
// goes on (the key handler's flags, the last pick, the clipboard).
void VELKAN(const std::optional<std::string>& memname, WorkbenchState& state);

// Registers the workbench's procedures and those of the toolkit, dialogs
// and error handlers, so that the run time can call them by name.
void register_workbench();

}  // namespace velkan
