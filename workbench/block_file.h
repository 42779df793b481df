// The dialog that writes a marked block to a file the user names.
#pragma once

#include <string>

namespace velkan {

// Asks for the file name in the window "WN" and writes the block there,
// asking before it overwrites; a run-time error inside the write closes
// the dialog and editing goes on.
void write_block_file(const std::string& block);

}  // namespace velkan
