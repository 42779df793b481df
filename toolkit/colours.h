// The toolkit's colour variables (public memory variables that say how its
// boxes look), their initialisation, the colour setter with its monochrome
// fallback, the settings query and the attribute bytes of the current colour.
#pragma once

#include <string>
#include <string_view>

#include "formats/value.h"

namespace vk {

// INITSUP(): the colour variables unless they exist already; the type-ahead
// queue set to 100 keys (and so emptied).
bool INITSUP();
Value INITSUP(const Args& a);

// INITCOL(): declares the eight colour variables and gives them the values
// of COLORS.MEM (colour display only) or the built-in defaults.
bool INITCOL();
Value INITCOL(const Args& a);

// COLOR(c): SET COLOR TO c on a colour display (unless a visible logical
// COLOR_MON is false), else the default colours; COLOR_SAVE keeps c.
void COLOR(std::string_view c);
Value COLOR(const Args& a);

// S_STAT(n): the ON/OFF setting numbered n (1 to 19); false otherwise.
bool S_STAT(int n);
Value S_STAT(const Args& a);

// Attribute bytes of the standard, enhanced and unselected pairs of the
// current colour setting.
int STANDARD();
int ENHANCED();
int UNSELECTED();
Value STANDARD(const Args& a);
Value ENHANCED(const Args& a);
Value UNSELECTED(const Args& a);

}  // namespace vk
