// The branches of the key handler, one function per key of its table.
// Each returns the handler's result code.
#pragma once

namespace velkan::branch {

// Find line, save, exit and insert keys.
int go_to_line();    // Alt-F, Alt-L
int keep_and_end();  // F10
int keep_and_go_on();// Alt-S
int leave();         // Esc, Alt-X
int toggle_insert(); // Ins, Alt-I

// Marking, cutting and pasting.
int type_marker();   // Alt-M
int copy_block();    // F8
int write_block();   // Alt-F8
int type_clipboard();// Alt-P

// Reference look-ups.
int pick_command();           // F2
int pick_function();          // F3
int pick_procedure();         // Alt-F2
int pick_user_function();     // Alt-F3
int show_notes();             // F7

// Variables and key codes.
int add_variable();     // F4
int pick_variable();    // F5
int delete_variable();  // Ctrl-F5
int show_variables();   // Alt-F5
int type_key_code();    // F9
int type_file();        // F6

// Find and replace.
int find_text();     // Alt-T
int find_next();     // Alt-N
int replace_text();  // Alt-H

// The outline of procedures and functions.
int show_outline();  // Alt-D

// Editing history.
int undo();  // Alt-U
int redo();  // Alt-O

// Checking and running the program.
int check_program();    // Alt-K
int run_program();      // Alt-R

}  // namespace velkan::branch
