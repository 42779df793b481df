// The names users know keys by ("Alt-K", "Ctrl-F5", "PgDn"), from their
// inkey codes, for the key test.
#pragma once

#include <string>

namespace velkan {

// "" for a code that names no key.
std::string key_name(int code, bool cursor_key);

}  // namespace velkan
