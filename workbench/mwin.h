// MWIN: the editor's frame, its help hint and the title line.
#pragma once

#include "editor/state.h"

namespace velkan {

// Leaves the editor's scheme current.
void MWIN(const WorkbenchState& s);

}  // namespace velkan
