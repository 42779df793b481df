// Turning file-layer failures into run-time errors: an open error asks the
// OPEN_ERROR handler (true tries again, false skips the command); a
// damaged file goes to its handler with a description a user understands.
#pragma once

#include <functional>

#include "formats/data_error.h"

namespace vk {

class Runtime;

// Runs step; on a DataError raises it for `command`. Returns true when the
// step finally succeeded, false when the command is to be skipped.
bool run_file_step(Runtime& rt, const char* command, const std::function<void()>& step);

// Raises the error (DOSERROR()/NETERR() are set first); returns the
// handler's answer.
bool raise_data_error(Runtime& rt, const DataError& e, const char* command);

}  // namespace vk
