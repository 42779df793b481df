// The program the command line names: a name, or a path to its .PRG file.
#pragma once

#include <optional>
#include <string>

namespace velkan {

struct ProgramArgument {
    std::string name;  // as typed, without directory or extension
    std::string dir;   // where its .PRG file lives: "" the current directory, else ending in "/"
};

// "INVOICE", "invoice.prg", "src/INVOICE.PRG" and "./INVOICE" all name the
// program INVOICE; the directory of a path is where it is imported from
// and written to. nullopt, with the reason in `error`, when the name is one
// no program may have.
std::optional<ProgramArgument> program_argument(const std::string& arg, std::string& error);

// The text before the first period.
std::string cut_extension(const std::string& name);

}  // namespace velkan
