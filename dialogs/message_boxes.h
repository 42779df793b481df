// The modal boxes that show, ask and edit. Each opens a shadowed toolkit
// box over the screen, waits for the user, and leaves the screen, the
// colour and the cursor state as it found them.
#pragma once

#include "formats/value.h"

namespace vk {

// MSG(line1, ..., line9): up to nine lines (values of any type SAY shows;
// only texts widen the box) and "Press a key...", in C_POPCOL; waits for
// one key, which is consumed. Arguments past the ninth are not shown. "".
Value MSG(const Args& lines);

// MESSYN(question [, ...]): a question with two choices, "YES" and "NO"
// unless given, in C_POPMENU. The optional arguments by their number:
//   1-2  default position (a second is ignored)
//   3-4  choice1, choice2 -- or top, left when the first is not text
//   5    choice1, choice2, top, left -- or top, left, choice1, choice2
// True for the first choice, false for the second or Esc; "" without
// arguments (and no box).
Value MESSYN(const Args& a);
// MESSYN that opens on the choice `initial` (1 or 2) rather than the first.
Value MESSYN_ON(int initial, const Args& a);

// ONE_READ(prompt1, name1, picture1 [, ... up to four triples]): edits the
// caller's variables, named by text, each under its prompt, in C_POPCOL.
// Arguments beyond the last whole triple are ignored; without one whole
// triple nothing is shown. "".
Value ONE_READ(const Args& a);

}  // namespace vk
