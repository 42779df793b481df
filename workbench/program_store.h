// Finding the program named on the command line, or making its record:
// created empty or imported from a .PRG file of the current directory.
#pragma once

#include <string>

namespace velkan {

// Leaves PRG current and positioned on the program's record.
void find_or_create_program(const std::string& memname);

// IMPRT: appends a record and reads a picked .PRG file into it.
void IMPRT();

// The key a program name is stored and sought under.
std::string program_key(const std::string& name);

}  // namespace velkan
