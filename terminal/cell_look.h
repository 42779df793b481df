// How a cell's PC attribute byte is shown on a terminal: terminal colour
// numbers (red 1, blue 4, bright ones 8 to 15) and the video attributes.
#pragma once

#include <cstdint>

namespace vk {

enum class Palette { Mono, Eight, Sixteen };

struct CellLook {
    int fg = 7, bg = 0;
    bool bold = false, blink = false, reverse = false, hidden = false;
    bool operator==(const CellLook&) const = default;
};

CellLook look_of(uint8_t attr, Palette palette);

}  // namespace vk
