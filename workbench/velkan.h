// VELKAN: the workbench's entry operation and the frame of the whole run.
#pragma once

#include <optional>
#include <string>

namespace velkan {

// Runs the workbench on the program named (an extension is cut off).
void VELKAN(const std::optional<std::string>& memname);

// The name as looked up: the text before the first period.
std::string cut_extension(const std::string& name);

// Registers the workbench's procedures and those of the toolkit, dialogs
// and error handlers, so that the run time can call them by name.
void register_workbench();

}  // namespace velkan
