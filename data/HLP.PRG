                          VELKAN  -  KEYS AT A GLANCE

 Scroll this window with the cursor keys, PgUp and PgDn.  Esc closes it and
 editing goes on with the cursor where it was.

 ==========================================================================
 THE PROGRAM EDITOR - WORKBENCH KEYS
 ==========================================================================

 F1              This help.  F1 inside the help window does nothing.

 Going to a line
 Alt-F or Alt-L  Asks "Find Line Number" and jumps to that line, at its
                 first column, with up to five lines above it in view.
                 0, an empty entry or Esc stays where you are.  A number
                 past the end goes to the last line.

 Blocks
 Alt-M           Types a block marker (a right half block) at the cursor.
                 Put one before the first character of the block and one
                 after its last.  In overwrite mode the marker is still
                 inserted: it never replaces a character.
 F8              Copies the text between the first two markers to the
                 clipboard and removes every marker from the text.  The
                 block stays in the program: F8 copies, it does not cut.
                 With fewer than two markers the clipboard becomes empty.
 Alt-F8          Writes the marked block to a file instead.  A window
                 "WRITE MARKED TEXT TO FILE" asks for the drive, path and
                 file name; an empty entry writes nothing.  When the file
                 exists you are asked "OVERWRITE? (Y/N)": N writes nothing.
                 The markers are removed as for F8; the clipboard is kept.
 Alt-Z           Cuts the block: the text between the first two markers
                 goes to the clipboard and out of the program, with every
                 marker.  Alt-U brings it back in one step.
 Alt-Y           Deletes the block the same way; the clipboard is kept.
 Alt-P           Types the clipboard at the cursor, inserted or overwriting
                 as the insert state says, as it stands: a ";" in it stays
                 a ";" (it does not start a line).

 Keeping the text
 Alt-S           Saves the text so far and goes on editing at the same
                 place.  Ctrl-W does the same.
 F10             Saves the text and ends editing.  The program is then
                 written out as NAME.PRG in the current directory, unless
                 it already holds the text.  If that file holds something
                 else you choose Overwrite or Abort (Abort first when the
                 file changed on disk while you edited).

 Checking and running the program
 Alt-K           Checks the text for errors without running it, with the
                 .PRG files and stored programs it calls.  "No errors"
                 shows on the bottom line for two seconds; otherwise a
                 list of the errors, "line: message", in text order:
                 Enter goes to the error's line and column, Esc stays.
 Alt-R           Keeps the text, as Alt-S does, and runs the program on
                 the whole screen, as velkan --run would from the
                 program's directory.  When it ends, "Press a key to
                 return to the editor".  After a run-time error the error
                 box shows, then the editor stands on the failing line
                 with the error on the bottom line until the next key.
 Alt-C           While a program runs: stops it and returns to the
                 editor, on the line it had reached.
                 Nothing the program does changes the workbench: it runs
                 apart, with its own variables, tables and colours.

 Reference look-ups (they type a syntax template at the cursor)
 F2              Pick list of COMMANDS.
 F3              Pick list of FUNCTIONS.
 Alt-F2          Pick list of PROCEDURES (skeletons) only.
 Alt-F3          Pick list of USER DEFINED FUNCTIONS (skeletons) only.
                 Enter types the entry's syntax at the cursor; each ";" in
                 it becomes a line break.  Replace the <...> parts with
                 your own names.  Esc types nothing.
 F7              Shows the notes of the entry picked last, read-only.
                 Scroll with the cursor keys and leave with Esc.  Before
                 any pick, or after a list was left with Esc, you are told
                 "You must select a Command or Function first".

 Variables (the program's own list, up to 100 names)
 F4              Asks for a VARIABLE name, adds it to the list and types
                 it at the cursor.  An empty name or Esc adds nothing.
 F5              Pick list of the variables, sorted; Enter types the name.
 Ctrl-F5         Deletes a variable from the list: pick it, press Enter.
                 Esc deletes nothing.  The text is not changed.
 Alt-F5          Shows the sorted list; nothing is typed.
                 The title line shows how many variables the list holds.

 Key codes and files
 F9              Asks for "Key or Key Combination"; press any key and
                 CHR(code) is typed with that key's inkey code, for
                 example Enter gives CHR(13), F2 gives CHR(-1), Alt-M
                 gives CHR(306).  F7 then shows the notes of CHR().
 F6              Pick list of the .PRG files of the current directory; the
                 whole text of the file picked is typed at the cursor.
                 Esc types nothing.

 Finding, replacing, undoing
 Alt-T           Asks "Find: " (the text found last is offered again:
                 Enter takes it, typing starts a new one) and goes to the
                 next match from the cursor on, shown highlighted.  A text
                 without a capital letter matches either case; one with a
                 capital matches only that case.  At the end of the text
                 the search goes on from the start: "Search wrapped".
                 Nothing found: "Not found: TEXT", the cursor stays.
 Alt-N           Finds the same text again, from after the cursor.
 Alt-H           Replace: asks "Find: " and "Replace with: ", then at each
                 match, from the cursor to the end and on from the start,
                 "Replace? (Y/N/A/Esc)":  Y replace it,  N leave it,
                 A replace it and all the rest,  Esc stop.  The count
                 replaced is shown at the end; one Alt-U takes it back.
 Alt-U           Undo: takes back the last step - a typed word, a run of
                 deletions, a paste, a file typed by F6, a look-up's
                 syntax, a whole replace.  The steps last until editing
                 ends (Alt-S and the other saves keep them).
 Alt-O           Redo: does the last undone step again.
 Alt-D           Outline: a list of the PROCEDURE and FUNCTION lines with
                 their line numbers; Enter goes to the one picked, Esc
                 stays where you are.

 Insert and overwrite
 Ins or Alt-I    Switches between insert and overwrite.  The bottom line
                 shows "<  Insert >" or "<Overwrite>".  Ctrl-V is the same
                 key as Ins.

 Leaving
 Esc or Alt-X    Leaves the editor.  If nothing was changed it ends at
                 once.  Otherwise the bottom line asks "Abandon [YNS]?":
                   Y  drop the changes made since the text was last kept
                      (by Alt-S, Ctrl-W, F8, Alt-F8 or a jump to a line)
                      and end;
                   N  go back to editing where you were;
                   S  save the text and end, as F10 does.
                 Any other key is ignored and the question stays.
                 However you leave, the program is written as NAME.PRG.

 The bottom line also shows the line and column of the cursor; the top
 line shows the program's name, description, number of variables and
 the free memory.

 ==========================================================================
 THE PROGRAM EDITOR - EDITING KEYS
 ==========================================================================

 Up, Down        One line up or down.
 Left, Right     One character left or right.
 Ctrl-Left       One word to the left.
 Ctrl-Right      One word to the right.
 Home            Start of the current line.
 End             End of the current line.
 PgUp, PgDn      One window of text up or down.
 Ctrl-PgUp       Start of the whole text.
 Ctrl-PgDn       End of the whole text.
 Ctrl-Home       Start of the current window.
 Enter           In insert mode breaks the line at the cursor; in
                 overwrite mode goes to the start of the next line.
 Tab             Moves to the next tab stop (every 3 columns).
 Backspace       Deletes the character left of the cursor.
 Del             Deletes the character under the cursor.
 Ctrl-Y          Deletes the current line.
 Ctrl-T          Deletes the word to the right of the cursor.
 Ctrl-B          Re-wraps the current paragraph.
 Ctrl-W          Saves the text and goes on editing, as Alt-S does.
                 Ctrl-End gives the same key code as Ctrl-W.
 Any character   Inserted or typed over, as the insert state says.

 ==========================================================================
 DIALOGS
 ==========================================================================

 Entry boxes (Find Line Number, VARIABLE, program name and description,
 the block file name)
 Type the value; Left and Right move in the field, Home and End go to
 its ends, Backspace and Del delete, Ins switches insert and overwrite.
 Enter accepts the field and goes to the next one; Up and Down move
 between fields.  Esc leaves the box.  For a line number or a variable
 name, an empty entry or Esc means nothing is done.

 Question boxes (Create it / Import it, Overwrite / Abort)
 The arrow keys move the highlight between the two choices, Enter takes
 the highlighted one.  Esc counts as the second choice.

 Message boxes ("Press a key...")
 Any key closes the box.  The key is not passed on.

 Pick lists (variables, .PRG files)
 Up and Down move the highlight, PgUp and PgDn a page, Ctrl-PgUp and
 Ctrl-PgDn go to the first and the last entry.  Enter takes the
 highlighted entry, Esc leaves without a choice.
 In the variable lists of F5 and Alt-F5, Up on the first name goes to
 the last and Down on the last goes to the first, and typing a capital
 letter jumps to the next name that begins with it.
 In the file list, typing a letter jumps to the next file name that
 begins with it; Left and Right leave the list like Esc.

 Reference lists (F2, F3, Alt-F2, Alt-F3)
 Up and Down move one entry, PgUp and PgDn ten entries, Home and End go
 to the first and the last entry.  Typing a letter or a digit jumps to
 the first entry that begins with it (or the next one after it, when no
 entry does); typing the same letter again moves on to the next entry.
 Enter picks the highlighted entry, Esc leaves and types nothing.

 Notes and help windows (F7, F1)
 Read only.  The cursor keys, PgUp and PgDn scroll; Esc closes.  F1 in
 the notes window opens this help over it.

 F1 in an entry box, a question box or a pick list shows "No Help
 Available from here"; press a key to go back.  F1 does nothing at the
 "Abandon [YNS]?" question, in a message box or in a reference list.
