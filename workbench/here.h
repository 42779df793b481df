// Files named relative to the current directory, where the workbench
// reads its help and imports and writes programs and blocks (FILE() looks
// in the default directory first, which is not where these go).
#pragma once

#include <string_view>

namespace velkan {

// True when the name (a DOS name, with or without a path) names an
// existing file, a plain name being taken from the current directory.
bool exists_here(std::string_view dos_name);

}  // namespace velkan
