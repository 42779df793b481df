/*
 * Splits a command-line argument into directory and program name, and refuses a name that breaks
 * the length or character rule.
 */
#include "workbench/program_name.h"

#include <cctype>

namespace velkan {

namespace {

constexpr std::size_t kMaxName = 8;  // PRGNAME, and a DOS file name

bool name_character(unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; }

}  // namespace

std::string cut_extension(const std::string& name) { return name.substr(0, name.find('.')); }

std::optional<ProgramArgument> program_argument(const std::string& arg, std::string& error) {
    std::size_t slash = arg.find_last_of("/\\");
    ProgramArgument p;
    p.dir = slash == std::string::npos ? "" : arg.substr(0, slash + 1);
    // For "src/INVOICE.PRG" the slash is at 3, so the directory is "src/" and the name INVOICE;
    // ".PRG" alone leaves an empty name, which is refused.
    p.name = cut_extension(arg.substr(slash == std::string::npos ? 0 : slash + 1));
    bool valid = !p.name.empty() && p.name.size() <= kMaxName;
    for (unsigned char c : p.name) valid = valid && name_character(c);
    if (!valid) {
        error = "velkan: '" + arg + "' names no program: a program name has 1 to 8 letters, digits, _ or -";
        return std::nullopt;
    }
    return p;
}

}  // namespace velkan
