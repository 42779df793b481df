// Exploding frames: EXPLODE grows a frame in one colour around an interior
// in another from the centre outwards and gives back the screen it covers;
// IMPLODE shrinks it away over that image again. Optional rising and
// falling tones.
#pragma once

#include <string>
#include <string_view>

#include "formats/value.h"

namespace vk {

// EXPLODE(top, left, bottom, right, frame colour, interior colour [, tones]).
// The interior colour stays current.
Value EXPLODE(const Args& a);
std::string EXPLODE(int top, int left, int bottom, int right, std::string_view frame_colour,
                    std::string_view inside_colour, bool tones = false);

// IMPLODE(top, left, bottom, right, frame colour, interior colour, tones, image).
Value IMPLODE(const Args& a);
bool IMPLODE(int top, int left, int bottom, int right, std::string_view frame_colour,
             std::string_view inside_colour, bool tones, std::string_view image);

}  // namespace vk
