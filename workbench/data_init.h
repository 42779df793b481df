// velkan --init: makes a data directory with the reference tables COMAND
// and FUNCT filled from the shipped data, and an empty PRG table.
#pragma once

#include <string>

namespace velkan {

struct InitResult {
    int status = 0;        // 0 made; 1 refused or failed
    std::string message;   // what was made, or why not
};

// Runs on the current run time (no terminal needed). Existing tables are
// left alone unless force is true.
InitResult init_data_dir(const std::string& dir, bool force);

}  // namespace velkan
