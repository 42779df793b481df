// xBase-named commands and functions over files and tables, for
// application code: MEMOREAD("HLP.PRG"), FILE("PRGM.NTX"), USE("PRG"),
// SEEK(name), REPLACE("PRG", text).
#pragma once

#include <string>
#include <string_view>

#include "runtime/runtime.h"

namespace vk {

// Whole-file text, names relative to the current directory.
std::string MEMOREAD(std::string_view file);            // "" when unreadable
bool MEMOWRIT(std::string_view file, std::string_view text);  // adds one byte 26
std::string MEMOLINE(std::string_view text, int width = 79, int n = 1);
int MLCOUNT(std::string_view text, int width = 79);
std::string HARDCR(std::string_view text);

// FILE(name): a name with a path is looked for there; a plain name in the
// SET DEFAULT directory, then in the current one.
bool FILE(std::string_view name);
// ADIR(pattern[, names[, sizes[, dates]]]): the number of files matching
// the pattern; the arrays given are filled as far as they reach.
int ADIR(std::string_view pattern, const Value& names = Value(), const Value& sizes = Value(),
         const Value& dates = Value());
std::string CURDIR();
int MEMORY(int n = 0);  // free memory in kilobytes, at most 9999
int DOSERROR();
bool NETERR();

// RESTORE FROM file (.MEM): adds its variables; a visible variable of the
// same name takes the value, any other becomes a private of the caller.
// SAVE TO file [ALL LIKE pattern]: writes the public variables.
// A plain name lies in the SET DEFAULT directory.
void RESTORE_FROM(std::string_view file);
void SAVE_TO(std::string_view file, std::string_view like = "*");

}  // namespace vk
