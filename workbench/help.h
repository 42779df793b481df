// HELP: the F1 key. Over the memo editor it shows the help text in a
// window; anywhere else it says that no help is available.
#pragma once

#include <string>

#include "editor/state.h"
#include "formats/value.h"

namespace velkan {

// HELP(PN, LN, VAR), as the key binding calls it; only PN, the waiting
// procedure's name, matters.
vk::Value HELP(const WorkbenchState& s, vk::Args& args);

// The help text: HLP.PRG as read at start-up, else the one VELKAN ships.
std::string help_text(const WorkbenchState& s);

}  // namespace velkan
