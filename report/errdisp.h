// ERRDISP__: shows a run-time error in a framed box, waits for a key,
// appends the error to the report file and then ends the program (Esc) or
// breaks off the failing work (any other key). It never returns.
#pragma once

#include <string>
#include <string_view>

#include "formats/value.h"

namespace vk {

// Esc throws QuitSignal{1}: the program ends on an error, with a failure
// status. Any other key throws BreakSignal, caught by the innermost
// BEGIN SEQUENCE.
[[noreturn]] void ERRDISP__(const Value& name, const Value& line, const Value& info, const Value& model,
                            const Value& detail1, const Value& detail2, const Value& detail3);
[[noreturn]] Value ERRDISP__(const Args& a);

// What ERRDISP__ does before it decides: shows the box, waits for a key,
// appends the error to the report file and puts the screen back. Gives the
// key that closed the box.
int show_and_report_error(const Value& name, const Value& line, const Value& info, const Value& detail1,
                          const Value& detail2, const Value& detail3);

// Appends the error to the report file as the box does, showing nothing
// (a program run from the command line); false when the report is a
// symbolic link, which is never written through.
bool report_error(const Value& name, const Value& line, const Value& info, const Value& detail1,
                  const Value& detail2, const Value& detail3);

// A detail as the box and the report show it: text as it is, a number
// without leading blanks, a date as DTOC gives it, a logical as .T./.F.,
// an array as {...}, nothing for an undefined value.
std::string detail_text(const Value& v);

}  // namespace vk
