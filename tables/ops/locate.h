// LOCATE and CONTINUE: the first record in scope meeting a condition, then
// the next ones, remembered per work area.
#pragma once

#include "tables/ops/scope.h"

namespace vk {

// LOCATE [scope] FOR cond [WHILE cond]: stops on the first record in scope
// (ALL when none is given) meeting the FOR condition and gives FOUND() true;
// else FOUND() is false and the area stands where the scope ended.
bool locate(Runtime& rt, const Scope& s);

// CONTINUE: the next record after the current one meeting the last LOCATE's
// conditions of this area, up to the end (or the WHILE failing). Without a
// LOCATE before it, an error is raised.
bool continue_locate(Runtime& rt);

}  // namespace vk
