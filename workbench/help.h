// HELP: the F1 key. Over the memo editor it shows the help text in a
// window; anywhere else it says that no help is available.
#pragma once

#include <string>

#include "formats/value.h"

namespace velkan {

// HELP(PN, LN, VAR), as the key binding calls it.
vk::Value HELP(vk::Args& args);

// The help text: HLP.PRG as read at start-up, else the one VELKAN ships.
std::string help_text();

}  // namespace velkan
