#!/usr/bin/env bash
# The reference look-ups in a real terminal, each case from a fresh data
# directory: F2 and F3 over all entries, Alt-F2 and Alt-F3 over procedures
# and user functions only, the syntax typed at the cursor, and F7's notes.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# F2, a pick: its syntax typed at the cursor, each ";" a line break; F7
# shows the entry's notes and Esc comes back to the text as it was.
fresh_data
open_new_program foo
keys F2
wait_for "┌COMMANDS─"
wait_for "│ &&  "
keys B
wait_for "│ BEGIN SEQUENCE  "
keys Enter
wait_gone "COMMANDS"
wait_row 7 "^.END\* foo "
for r in "2 BEGIN SEQUENCE" "3    <statements>" "4    IF <condition>" "5       BREAK" "6    ENDIF" "7 END\* foo"; do
    row "${r%% *}" | grep -Eq "^.${r#* } +│" || fail "row ${r%% *} of the typed syntax: $(row "${r%% *}")"
done
[ "$(cursor)" = "4 7" ] || fail "the cursor after the typed syntax: $(cursor)"
keys F7
wait_for "Encloses statements that may be left early with BREAK"
keys Escape
wait_gone "Encloses statements"
wait_row 2 "^.BEGIN SEQUENCE "
[ "$(cursor)" = "4 7" ] || fail "the cursor after the notes: $(cursor)"
keys F10
expect_exit 0
[ "$(record FOO PRG | head -1 | tr -d '\r')" = "BEGIN SEQUENCE" ] || fail "the stored text"

# F2 left with Esc types nothing; F7 then shows the notice, which a key closes.
fresh_data
open_new_program foo
keys F2
wait_for "┌COMMANDS─"
keys Escape
wait_gone "COMMANDS"
keys F7
wait_for "You must select a Command or Function first"
keys x
wait_gone "You must select"
wait_row 2 "^.\* foo +│"
[ "$(cursor)" = "1 2" ] || fail "the cursor after the notice: $(cursor)"

# Alt-F2 lists procedures only; Esc types nothing. A pick types the
# skeleton, and F7 shows its notes.
keys M-F2
wait_for "┌PROCEDURES─"
wait_for "│ PROC HOT KEY  "
screen | grep -q "│ &&  " && fail "Alt-F2 lists a command"
keys Escape
wait_gone "PROCEDURES"
wait_row 2 "^.\* foo +│"
keys M-F2
wait_for "│ PROC HOT KEY  "
keys Enter
wait_row 8 "^.RETURN\* foo "
row 2 | grep -q "^.PROCEDURE <name> " || fail "the procedure skeleton: $(row 2)"
keys F7
wait_for "A procedure to bind to a key with SET KEY"
keys Escape
wait_gone "A procedure to bind"

# Alt-F3 lists user functions only, F3 all functions.
keys M-F3
wait_for "┌USER DEFINED FUNCTIONS─"
wait_for "│ UDF_ACHOICE\(\)  "
screen | grep -q "│ ABS()  " && fail "Alt-F3 lists a function"
keys Escape
wait_gone "USER DEFINED"
keys F3
wait_for "┌FUNCTIONS─"
wait_for "│ ABS\(\) "
keys Escape
wait_gone "┌FUNCTIONS"
keys F7
wait_for "You must select a Command or Function first"
keys x
wait_gone "You must select"
keys F10
expect_exit 0
echo "editor look-up keys: all passed"
