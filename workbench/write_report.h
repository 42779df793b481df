// Writing the workbench's files where the user hears of a failure: a
// message box names the file and the reason.
#pragma once

#include <string>

namespace velkan {

// Writes a program source file (write_source) and reports a failed
// write; false then.
bool write_reporting(const std::string& file, const std::string& text);

// What a DOS error number (DOSERROR()) means, in a few words.
std::string dos_error_text(int dos_error);

}  // namespace velkan
