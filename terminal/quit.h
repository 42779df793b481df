// The end of the program as a C++ exception: QUIT, a hang-up, a terminal
// that went away. It unwinds to main, which restores the terminal.
#pragma once

#include <optional>
#include <string>

namespace vk {

// Where the memo editor's cursor stood, as a key handler records it: text
// line from 1, column from 0, row within the window, screen column.
struct EditPosition {
    int line = 1, col = 0, window_row = 0, screen_col = 0;
};

// QUIT, or an end of the program that the run time decides: unwinds to main,
// which restores the terminal and exits with this status.
struct QuitSignal {
    int status = 0;
    std::string message;  // printed on standard error after the terminal is restored
    std::optional<std::string> edit_text;  // what the memo editor held, as for BreakSignal
    std::optional<EditPosition> edit_position;
};

}  // namespace vk
