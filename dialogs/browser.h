// The record browser: a box of ten rows in the middle of the screen that
// shows the display text of consecutive records of the current work area
// (in its index and filter order) with a highlight bar on the current
// record. Rows are written straight into the display buffer and the bar is
// laid and lifted by recolouring in place, so a move of one record writes
// attribute bytes and at most one row of text.
#pragma once

#include <string_view>

#include "formats/value.h"

namespace vk {

// SMALLS(display expression [, title]): Up, Down, PgUp, PgDn, Home and End
// move; with an index on a text key a letter or digit goes to the first
// record whose key begins with it (or sorts after it); Enter and Esc leave.
// The table stays on the highlighted record after either, and LASTKEY()
// tells them apart. "".
Value SMALLS(const Args& a);

// SC_UPARR(n), SC_DNARR(n): move the open browser's record pointer and bar
// n records up or down, scrolling at the box's edge. Outside a browser
// they do nothing. "".
Value SC_UPARR(const Args& a);
Value SC_DNARR(const Args& a);

// PRNT(row, column, text, attribute): the text's characters into the
// cells from (row, column) on, each with the attribute, as the PC's text
// page lies (a text running past column 79 goes on at the next row);
// nothing beyond the page is written. The cursor and the current colour
// are not touched. All four arguments are required.
void PRNT(int row, int col, std::string_view text, int attr);
Value PRNT(const Args& a);

}  // namespace vk
