// Named windows: MAKEWIND opens a framed window with a lower-left shadow and
// keeps what it covers in two public variables built from its name,
// W__name (the screen under the window, its shadow column and row) and
// O__name (the colour before); KILLWIND puts both back and releases them.
// Names are folded to upper case; like every variable name they count to
// ten characters, so a window name counts to seven.
#pragma once

#include <string>
#include <string_view>

#include "formats/value.h"

namespace vk {

// MAKEWIND(name, top, left, bottom, right [, colour]): without a colour C_POPCOL.
Value MAKEWIND(const Args& a);
void MAKEWIND(std::string_view name, int top, int left, int bottom, int right);
void MAKEWIND(std::string_view name, int top, int left, int bottom, int right, std::string_view colour);

// KILLWIND(name, top, left, bottom, right): the same rectangle that opened it.
Value KILLWIND(const Args& a);
void KILLWIND(std::string_view name, int top, int left, int bottom, int right);

// The names of a window's two variables.
std::string window_image_var(std::string_view name);   // W__NAME
std::string window_colour_var(std::string_view name);  // O__NAME

}  // namespace vk
