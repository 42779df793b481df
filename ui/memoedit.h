// MEMOEDIT: the full-screen memo editor, with the user-function protocol
// through which a program extends its keys.
#pragma once

#include <string>
#include <string_view>

#include "ui/edit/text_lines.h"
#include "core/procedures.h"
#include "terminal/screen.h"

namespace vk {

namespace edit {
class History;
class LinePainter;
}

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
    // Where undo steps are kept; the caller may hand the same history to
    // the next editor run over the text this one gave back. nullptr: none.
    edit::History* history = nullptr;
    // The idle call also after a key the user function was asked about,
    // so that a status line it keeps follows every key.
    bool idle_after_every_key = false;
    // Colours the lines as they are drawn (syntax colours); nullptr: the
    // text in the standard colour.
    const edit::LinePainter* painter = nullptr;
};

// What a user function may ask of the editor that called it. Changes made
// here are editing steps like typed ones.
class EditSession {
public:
    virtual ~EditSession() = default;
    virtual const edit::TextLines& lines() const = 0;
    virtual edit::Pos cursor() const = 0;
    // Puts the cursor there; the window follows.
    virtual void go_to(edit::Pos p) = 0;
    // The same for a jump the user should see land: unless the line is in
    // view with `above` lines over it (as far as the text has them) and
    // one under it, the window shows it `above` rows from its top.
    virtual void jump_to(edit::Pos p, std::size_t above) = 0;
    // Shows characters of a line highlighted until the next key.
    virtual void mark(edit::Pos at, std::size_t length) = 0;
    virtual void replace(edit::Pos at, std::size_t length, std::string_view with) = 0;
    // Without a history these do nothing and give false.
    virtual bool undo() = 0;
    virtual bool redo() = 0;
    // The changes between the two are one step.
    virtual void begin_step() = 0;
    virtual void end_step() = 0;
    // Draws the window now, in its own colours (before a question is
    // asked over it).
    virtual void redraw() = 0;
};

// The editor whose user function is running; nullptr when none is.
EditSession* active_edit_session();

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
