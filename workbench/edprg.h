// EDPRG: edits the current program record from start to finish, running
// the memo editor again after every end until the key handler says stop,
// then stores the variables list and writes NAME.PRG.
#pragma once

#include "editor/state.h"

namespace velkan {

void EDPRG(WorkbenchState& s);

}  // namespace velkan
