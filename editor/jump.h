// Jumps that land where the user can see: the target line with up to five
// lines above it, never on the window's last row.
#pragma once

#include "editor/state.h"

namespace velkan {

inline constexpr int kLinesAboveJump = 5;

// Where the editor starts again for a jump to a line (from 1) and column.
EditPosition jump_position(int line, int col);

}  // namespace velkan
