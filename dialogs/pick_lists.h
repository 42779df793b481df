// Pick lists in toolkit boxes, drawn by ACHOICE: MCHOICE over a text array
// named by the caller, with wrap-around and a jump to the next entry with a
// typed first letter; POPEX over the files matching a pattern.
#pragma once

#include <string>
#include <string_view>

#include "formats/value.h"

namespace vk {

// MCHOICE(array name, top, left, bottom, right [, title [, take on letter]]):
// the box shrinks to the list; the title stands on its top frame. With the
// flag true, typing an entry's first letter takes it at once. The chosen
// entry's number, or 0 for Esc and for an array without defined entries.
Value MCHOICE(const Args& a);

// The key handler of MCHOICE's list, called by ACHOICE with (mode, ...).
// It reads the first-letter list FIRST_LTRS and the flag ALPH_RET, which
// MCHOICE declares private for the time its list is open.
Value S_MC_UDF_(const Args& a);

// POPEX(pattern): the name (and extension) of the file chosen from those
// matching the pattern, or "" for Esc, an empty pattern or no match. The
// list opens on the file named `preferred` (in any case) when it is there.
std::string POPEX(std::string_view skeleton, std::string_view preferred = "");
Value POPEX(const Args& a);

}  // namespace vk
