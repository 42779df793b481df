// The table browser: DBEDIT shows the records of the current area as rows
// under column headings, lets the user move over rows and columns, and
// calls a user function on the keys it does not handle itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/value.h"

namespace vk {

class Procedures;
class Runtime;

// What the user function is told.
namespace dbedit_mode {
inline constexpr int Idle = 0;       // a move left no key waiting
inline constexpr int TopHit = 1;     // a move up found no record above
inline constexpr int BottomHit = 2;  // a move down found no record below
inline constexpr int Empty = 3;      // the table shows no record
inline constexpr int Exception = 4;  // a key the browser does not handle itself
}  // namespace dbedit_mode

// What the user function answers.
namespace dbedit_answer {
inline constexpr int Quit = 0;
inline constexpr int Continue = 1;
inline constexpr int Refresh = 2;  // show the records again (they may have changed) and go on
}  // namespace dbedit_answer

struct BrowseColumn {
    std::string expression;  // evaluated with the area selected
    std::string heading;     // the expression's text when empty
    std::string picture;     // TRANSFORM's picture, "" for the plain text form
};

// DBEDIT(top, left, bottom, right, columns, user function): without a user
// function Esc and Enter end it; with one, it is called with (mode, column
// from 1) and its answer decides. The area stays on the record the
// highlight was on. No columns: every field of the table.
void dbedit(Runtime& rt, int top, int left, int bottom, int right, std::vector<BrowseColumn> columns,
            std::string_view user_function);

// DBEDIT callable from expressions:
// DBEDIT(t, l, b, r, acColumns, cUserFunction, acPictures|cPicture, acHeadings|cHeading).
void register_dbedit_functions(Procedures& procs);

}  // namespace vk
