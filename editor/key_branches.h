// The branches of the key handler, one function per key of its table.
// Each returns the handler's result code; all work on the workbench's state.
#pragma once

namespace velkan {
struct WorkbenchState;
}

namespace velkan::branch {

using State = WorkbenchState;

// Find line, save, exit and insert keys.
int go_to_line(State& s);             // Alt-F, Alt-L
int keep_and_end(State& s);           // F10
int keep_and_go_on(State& s);         // Alt-S
int leave(State& s);                  // Esc, Alt-X
int toggle_insert(State& s);          // Ins, Alt-I

// Marking, cutting and pasting.
int type_marker(State& s);            // Alt-M
int copy_block(State& s);             // F8
int write_block(State& s);            // Alt-F8
int type_clipboard(State& s);         // Alt-P
int cut_block(State& s);              // Alt-Z
int delete_block(State& s);           // Alt-Y

// Reference look-ups.
int pick_command(State& s);           // F2
int pick_function(State& s);          // F3
int pick_procedure(State& s);         // Alt-F2
int pick_user_function(State& s);     // Alt-F3
int show_notes(State& s);             // F7

// Variables and key codes.
int add_variable(State& s);           // F4
int pick_variable(State& s);          // F5
int delete_variable(State& s);        // Ctrl-F5
int show_variables(State& s);         // Alt-F5
int type_key_code(State& s);          // F9
int type_file(State& s);              // F6

// Find and replace.
int find_text(State& s);              // Alt-T
int find_next(State& s);              // Alt-N
int replace_text(State& s);           // Alt-H

// The outline of procedures and functions.
int show_outline(State& s);           // Alt-D

// Editing history.
int undo(State& s);                   // Alt-U
int redo(State& s);                   // Alt-O

// Checking and running the program.
int check_program(State& s);          // Alt-K
int run_program(State& s);            // Alt-R

}  // namespace velkan::branch
