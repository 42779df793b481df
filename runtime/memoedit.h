// MEMOEDIT: the full-screen memo editor, with the user-function protocol
// through which a program extends its keys.
#pragma once

#include <string>
#include <string_view>

#include "runtime/procedures.h"
#include "runtime/screen.h"

namespace vk {

struct MemoeditOptions {
    std::string text;
    int top = 0, left = 0, bottom = kRows - 1, right = kCols - 1;
    bool editable = true;
    std::string user_function;  // called by name; "" for none
    bool display_only = false;  // the user function given as .F.: show the text and return
    int line_length = 0;        // where typing wraps; 0: the window's width
    int tab_size = 4;
    int start_line = 1;  // from 1; past the end: the start of the last line
    int start_col = 0;   // from 0
    int window_row = 0;  // where the cursor stands in the window, as far as the text allows
    int window_col = 0;
};

// Runs the editor. The result is the edited text when the edit ends
// keeping it (Ctrl-W, or the user function's 23), and the text as it was
// passed in when it ends dropping the changes (Esc, or 27).
std::string memoedit(const MemoeditOptions& options);

// The same as application code calls it, in xBase's order of arguments:
// MEMOEDIT(PRG, 2, 1, 22, 77, true, UFUNC, 120, 3, LN, CL, WL, WC).
std::string MEMOEDIT(std::string_view text, int top = 0, int left = 0, int bottom = kRows - 1,
                     int right = kCols - 1, bool editable = true, std::string_view user_function = "",
                     int line_length = 0, int tab_size = 4, int start_line = 1, int start_col = 0,
                     int window_row = 0, int window_col = 0);

// The arguments of MEMOEDIT(text, top, left, bottom, right, editable, user
// function, line length, tab size, start line, start column, window row,
// window column); each may be left out.
MemoeditOptions memoedit_options(const Args& args);

// MEMOEDIT, callable by name.
void register_memoedit_functions(Procedures& procs);

}  // namespace vk
