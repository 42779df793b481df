// Memory-variable files (.MEM): the variables SAVE TO writes and RESTORE
// FROM reads back. Texts, numbers, dates and logicals; nothing else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/value.h"

namespace vk {

struct SavedVar {
    std::string name;  // upper case, at most 10 characters
    Value value;
};

// The variables a file holds, in file order. A file cut inside a
// variable, or holding a type this layout has no place for, throws a
// DataError (CorruptMem) naming `file`; a missing final 0x1A is accepted.
std::vector<SavedVar> parse_mem(std::string_view bytes, const std::string& file);

// The file's bytes. Variables of other types (arrays, undefined) are left
// out; texts longer than 65,534 bytes are cut.
std::string format_mem(const std::vector<SavedVar>& vars);

}  // namespace vk
