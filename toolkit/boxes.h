// Boxes: MAKEBOX draws a shadowed, framed box, makes its colour current
// and gives back a handle that carries all UNBOX needs to undo it:
//   characters 1-30   the colour before, padded or cut to 30
//   characters 31-38  top, left, bottom, right of the saved area, two digits each
//   characters 39-    the screen image of that area (box and shadow)
#pragma once

#include <string>
#include <string_view>

#include "formats/value.h"

namespace vk {

// MAKEBOX(top, left, bottom, right [, colour [, shadow position]]):
// without a colour the current one, without a position C_SHADPOS.
Value MAKEBOX(const Args& a);
std::string MAKEBOX(int top, int left, int bottom, int right);
std::string MAKEBOX(int top, int left, int bottom, int right, std::string_view colour);
std::string MAKEBOX(int top, int left, int bottom, int right, std::string_view colour, int shadow);

// UNBOX(handle): the screen wiped back and the colour restored.
// UNBOX(image, x): a whole-screen image; UNBOX(image, t, l, b, r): an image of
// that rectangle. Neither form touches the colour.
Value UNBOX(const Args& a);
void UNBOX(std::string_view handle);

}  // namespace vk
