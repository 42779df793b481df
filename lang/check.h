// What --check and Alt-K find in a parsed program beyond its syntax errors:
// declarations out of place, EXIT and LOOP outside loops, a field passed by
// reference (errors); unused LOCALs and STATICs, statements never reached
// and built-ins called with too much or the wrong literal (warnings).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lang/program.h"

namespace vk::lang {

// defined tells whether a name (upper case) is a procedure some file of
// the program defines: such a call is no call of a built-in.
std::vector<Diagnostic> check_program(const Program& prog, const std::function<bool(const std::string&)>& defined);

}  // namespace vk::lang
