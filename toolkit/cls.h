// CLS([attr [, char]]): the whole screen blanked in the current colour, then
// recoloured with attr, and with two arguments filled with char's first
// character.
#pragma once

#include "formats/value.h"

namespace vk {

Value CLS(const Args& a);

}  // namespace vk
