// Whether the terminal named by TERM can show a full screen at all.
#pragma once

namespace vk {

// Throws std::runtime_error, with a message naming TERM, when there is no
// TERM, the terminal database does not know it, or it cannot address the
// cursor (dumb and printing terminals). Sends nothing to the terminal.
void check_terminal_type(const char* term, int fd);

}  // namespace vk
