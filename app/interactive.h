// The run time on the real terminal, and the frame every interactive run
// goes through: the terminal is given back however the run ends.
#pragma once

#include <functional>
#include <memory>

#include "core/runtime.h"

namespace velkan {

// A run time drawing on this process's terminal (ncursesw), with the
// system clock. Throws std::runtime_error when there is no usable terminal.
std::unique_ptr<vk::Runtime> make_terminal_runtime();

// Runs body on a fresh terminal run time and returns the exit status: 0 at
// its end, QUIT's status, 1 for an error that escaped. The terminal is
// restored before any message is printed on standard error.
int run_interactive(const std::function<void(vk::Runtime&)>& body);

}  // namespace velkan
