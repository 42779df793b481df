// EDPRG: edits the current program record from start to finish, running
// the memo editor again after every end until the key handler says stop,
// then stores the variables list and writes NAME.PRG.
#pragma once

namespace velkan {

void EDPRG();

}  // namespace velkan
