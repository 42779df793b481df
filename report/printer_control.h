// Keeping a print run under the user's control: PR_TEST asks whether
// printing can go on (and lets the user wait for the printer, give up, or
// send the print to a file); PR_CONT is the check between the lines of a
// print run, with an optional halt banner and a pause on Esc.
#pragma once

#include "formats/value.h"

namespace vk {

// True when the printer is ready or the print goes to a file (P_P_A_T_H,
// a public, holds the file's name once F10 chose one); false when the
// user abandoned with Esc or gave no file name.
bool PR_TEST();
Value PR_TEST(const Args& a);

// PR_CONT(print = true, query = false): true when printing is to go on.
// With print true the printer is checked and output is routed to it; with
// query true the banner "Press ESCape to halt printing..." is shown.
bool PR_CONT(bool print = true, bool query = false);
Value PR_CONT(const Args& a);

}  // namespace vk
