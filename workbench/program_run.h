// Alt-K and Alt-R of the editing loop: checking and running the program
// being edited, and bringing the editor to what they found.
#pragma once

#include <string>

#include "editor/state.h"

namespace velkan {

// Parses the text (with what it calls); shows "No errors" or a pick list of
// the errors, and moves the restart position to the one chosen.
void check_edited_program(WorkbenchState& s, const std::string& text);

// Runs the text in a child velkan on the whole screen; after a run-time
// error or a cancel the restart position moves to where it happened and
// the status row tells what it was.
void run_edited_program(WorkbenchState& s, const std::string& text);

}  // namespace velkan
