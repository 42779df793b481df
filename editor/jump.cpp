#include "editor/jump.h"

#include <algorithm>

namespace velkan {

EditPosition jump_position(int line, int col) {
    return EditPosition{line, col, std::clamp(line - 1, 0, kLinesAboveJump), col};
}

}  // namespace velkan
