// Parses the command line and runs what it asks for; returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace velkan {

int run_command_line(const std::vector<std::string>& args);

}  // namespace velkan
