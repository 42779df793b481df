// The pick list: ACHOICE shows texts in a window, lets the user move a
// highlight over them and gives back the number of the one chosen.
#pragma once

#include <string_view>

#include "core/procedures.h"
#include "formats/value.h"

namespace vk {

class Runtime;

// What the user function is told when it is called.
namespace achoice_mode {
inline constexpr int Idle = 0;         // a move left no key waiting
inline constexpr int TopHit = 1;       // a move upwards found nothing above
inline constexpr int BottomHit = 2;    // a move downwards found nothing below
inline constexpr int Exception = 3;    // a key the list does not handle itself
}  // namespace achoice_mode

// What the user function answers.
namespace achoice_answer {
inline constexpr int Abort = 0;     // end, giving 0
inline constexpr int Select = 1;    // end, giving the highlighted entry
inline constexpr int Continue = 2;
inline constexpr int GotoLetter = 3;  // to the next entry beginning with LASTKEY()'s character
}  // namespace achoice_answer

// ACHOICE(top, left, bottom, right, texts, selectable, user function).
// The entries are those of `texts` up to the first that is not a non-empty
// text. `selectable` is an array of logicals (or of expressions as text)
// per entry, or one value for all (anything but .F. lets all be chosen).
// The user function, named by text, is called with (mode, entry, window
// row) and answers as above. Returns the entry's number from 1, or 0.
// The list opens on entry `initial` (from 1) when it can be chosen, else on
// the next one that can.
int achoice(Runtime& rt, int top, int left, int bottom, int right, const Value& texts,
            const Value& selectable, std::string_view user_function, int initial = 1);

int ACHOICE(int top, int left, int bottom, int right, const Value& texts,
            const Value& selectable = Value(true), std::string_view user_function = "", int initial = 1);

// ACHOICE callable from expressions and by name.
void register_achoice_functions(Procedures& procs);

}  // namespace vk
