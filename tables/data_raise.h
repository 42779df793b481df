// Turning file-layer failures into run-time errors: an open error asks the
// OPEN_ERROR handler (true tries again, false skips the command); a
// damaged file goes to its handler with a description a user understands.
#pragma once

#include <functional>

#include "core/errors.h"
#include "core/runtime.h"
#include "formats/data_error.h"
#include "tables/workarea.h"

namespace vk {

// The run-time error a failing file step is for `command`: its handler,
// and an INFO that names the file.
RunError run_error_of(const DataError& e, const char* command);

// Runs step; on a DataError raises it for `command`. Returns true when the
// step finally succeeded, false when the command is to be skipped.
inline bool run_file_step(Runtime& rt, const char* command, const std::function<void()>& step) {
    return rt.areas().run_file_step(command, step);
}

// Raises the error (DOSERROR()/NETERR() are set first); returns the
// handler's answer.
inline bool raise_data_error(Runtime& rt, const DataError& e, const char* command) {
    return rt.areas().raise_data_error(e, command);
}

}  // namespace vk
