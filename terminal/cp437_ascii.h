// ASCII look-alikes of the code page 437 characters, for terminals whose
// locale cannot show Unicode: box drawing as + - |, shades and blocks as #,
// accented letters as their base letters.
#pragma once

#include <cstdint>

namespace vk {

char cp437_to_ascii(uint8_t byte);

}  // namespace vk
