// Finding the program named on the command line, or making its record:
// created empty or imported from a .PRG file. The directory is the one the
// command line named, where NAME.PRG is read and written.
#pragma once

#include <optional>
#include <string>

namespace velkan {

// Leaves PRG current and positioned on the program's record. Ends the run
// (QuitSignal, status 0) when the user backs out before anything is stored.
// True when the program was stored before this run.
bool find_or_create_program(const std::string& dir, const std::string& memname);

// IMPRT: lets the user pick a .PRG file of the program's directory, the
// list lit on MEMNAME.PRG when it is there, and gives its text; "" when
// there is none to pick, nullopt after Esc.
std::optional<std::string> IMPRT(const std::string& dir, const std::string& memname);

// The key a program name is stored and sought under.
std::string program_key(const std::string& name);

// Positions PRG on the program stored under exactly this key.
bool seek_program(const std::string& key);

// The .PRG file of the program named so, in its directory (DOS form,
// ending in a separator; "" for the current directory).
std::string program_file(const std::string& dir, const std::string& prgname);

}  // namespace velkan
