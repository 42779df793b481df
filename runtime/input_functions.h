// The functions of the full screen and of input that programs call beyond
// those the workbench uses: DEVPOS, DEVOUT, DISPBOX, DISPOUT, SCROLL,
// SETCURSOR, SETKEY, SETPRC, READVAR, READKEY, READEXIT, UPDATED and ALERT.
#pragma once

#include <string>
#include <vector>

namespace vk {

class Procedures;
class Runtime;

// ALERT(message, options): a box in the middle of the screen with the
// message (";" starts a new line) and the options side by side; Left and
// Right move between them, Enter or the option's first letter picks one.
// Returns the option's number from 1, 0 for Esc.
int alert(Runtime& rt, const std::string& message, std::vector<std::string> options);

void register_input_functions(Procedures& procs);

}  // namespace vk
