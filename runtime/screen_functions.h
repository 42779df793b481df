// The screen, keyboard and printer functions callable by name from
// expressions: ROW(), COL(), SETCOLOR(), ISCOLOR(), INKEY(), LASTKEY(),
// NEXTKEY(), READINSERT(), ISPRINTER(), SAVESCREEN(), TONE() ...
#pragma once

#include "core/procedures.h"

namespace vk {

void register_screen_functions(Procedures& procs);

}  // namespace vk
