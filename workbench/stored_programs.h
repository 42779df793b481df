// The program table as a place procedures are found by `velkan --run`,
// `--check` and the editor's own run: read without taking the table's lock,
// so a run started from the workbench (which holds it) finds them too.
#pragma once

#include <string>

#include "lang/run.h"

namespace velkan {

// The texts stored in PRG.DBF of the data directory, by program name. A
// directory without the table, a name not stored and a table that cannot
// be read all give no text: the program is then looked for no further.
vk::lang::ProgramSource stored_programs(const std::string& data_dir);

}  // namespace velkan
