#!/usr/bin/env bash
# Checking and running the program being edited in a real terminal: Alt-K
# lists the errors and goes to the one chosen, Alt-R runs the text on the
# whole screen and comes back to the editor, at a run-time error's line,
# after Alt-C, and with the workbench's state untouched by the program.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# open_file_program NAME LINE...: NAME.PRG with those lines (CR LF),
# imported on a fresh start; waits for the editor. open_program does the
# same on the data directory as it is.
open_file_program() {
    fresh_data
    open_program "$@"
}
open_program() {
    local name=$1
    shift
    printf '%s\r\n' "$@" >"$WORK/$name.PRG"
    start_velkan "$name"
    answer_import "$name"
}

# Alt-K: "No errors" on a sound text, for a while.
open_file_program OK '? "sound"' 'RETURN'
keys M-k
wait_row 23 "No errors"
wait_gone "No errors"
keys F10  # the text is the file\'s: nothing to ask
expect_exit 0

# Alt-K with two errors lists both in text order; Down, Enter goes to the
# second, at its column.
open_file_program TWO 'x := 1' 'IF x > 0' '? "one"' '? (x + 1' 'RETURN'
keys M-k
wait_for "ERRORS"
screen | grep -q "2: IF without ENDIF" || fail "the error of line 2"
screen | grep -q "4: expected ')'" || fail "the error of line 4"
[ "$(screen | grep -n "2: IF without ENDIF" | cut -d: -f1)" -lt "$(screen | grep -n "4: expected" | cut -d: -f1)" ] ||
    fail "the errors in text order"
keys Down Enter
wait_gone "ERRORS"
wait_row 23 "<Line: 4   Col: [0-9]+ *>"
# Esc leaves the cursor where it was.
keys M-k
wait_for "ERRORS"
keys Escape
wait_gone "ERRORS"
wait_row 23 "<Line: 4 "
keys Escape  # the text is the file\'s: nothing to ask
expect_exit 0

# Alt-R of a sound program: its output on the whole screen, the prompt on
# the last row, and the editor back as it was after a key.
open_file_program HELLO '? "hello from the run"' 'n := 0' 'FOR i := 1 TO 4' 'n += i' 'NEXT' '? "sum", n' 'RETURN'
keys M-r
wait_for "hello from the run"
wait_row 24 "Press a key to return to the editor"
screen | grep -Eq "sum +10" || fail "the program's output"
keys q
wait_for "<Line: 1   Col: 0  >"
row 2 | grep -q '? "hello from the run"' || fail "the editor's text back after the run"
[ "$(tm display -p '#{alternate_on}')" = 1 ] || fail "the editor off the alternate screen after the run"
# Bracketed paste is on again: a pasted Esc is typed, not carried out.
tm set-buffer -b p "$(printf 'x\033y')"
tm paste-buffer -p -b p
wait_row 2 '^.x.y\? "hello from the run"'
keys BSpace BSpace BSpace
screen | grep -q "Press a key to return" && fail "the run's prompt left on the editor's screen"
# The text Alt-R ran is the text kept; back as the file has it, F10 asks
# nothing and leaves the file.
keys F10
expect_exit 0
grep -q 'hello from the run' "$WORK/HELLO.PRG" || fail "HELLO.PRG as it was"

# Alt-R of a program that calls a stored one: the run finds it in the
# program table, which the workbench holds meanwhile.
fresh_data
cat >"$WORK/STORE.PRG" <<'PRG'
USE (GETENV("VELKAN_HOME") + "/PRG")
APPEND BLANK
REPLACE PRGNAME WITH "GREET", PRG WITH "PARAMETERS who" + CHR(13) + CHR(10) + "? 'stored hello', who"
CLOSE ALL
PRG
(cd "$WORK" && "$velkan" --run STORE.PRG) || fail "storing GREET"
open_program CALLER 'DO greet WITH "from the table"' 'RETURN'
keys M-r
wait_for "stored hello from the table"
wait_row 24 "Press a key to return to the editor"
keys q
wait_for "<Line: 1   Col: 0  >"
keys Escape  # the text is the file\'s: nothing to ask
expect_exit 0

# A form: the program asks a name with @ ... GET and shows it.
open_file_program FORM 'CLEAR' 'name := SPACE(10)' '@ 5, 10 SAY "Your name:" GET name' 'READ' \
    '@ 7, 10 SAY "Hello, " + TRIM(name) + "!"'
keys M-r
wait_row 5 '^ {10}Your name:'  # the run's screen, not the editor's line that names it
keys "Ann" Enter
wait_for "Hello, Ann!"
wait_row 24 "Press a key to return to the editor"
keys Space
wait_for "<Line: 1   Col: 0  >"
keys Escape  # the text is the file\'s: nothing to ask
expect_exit 0

# A run-time error on line 7: the error box, then the editor on line 7 with
# the error on the status row until the next key.
open_file_program BAD '* line 1' 'a := 1' 'b := 2' 'c := 3' 'd := 4' '? "before"' '? a + undefinedvar' 'RETURN'
keys M-r
wait_for "Line number 7"
keys Space
wait_row 23 "<Line: 7 "
row 23 | grep -q "UNDEFINEDVAR\|undefinedvar" || fail "the error on the status row: $(row 23)"
keys Right
wait_row 23 "HELP\]─+<  Insert >"
[ -s "$WORK/err.rep" ] || fail "the error appended to err.rep"
keys Escape  # the text is the file\'s: nothing to ask
expect_exit 0

# Alt-C stops a program that never ends and returns to the editor.
# The output is no text of the source, so that the wait is for the run: a
# key typed while the run starts would reach the shell's screen as an echo.
open_file_program LOOP '? "loop" + "ing"' 'n := 0' 'DO WHILE .T.' 'n := n + 1' 'ENDDO'
keys M-r
wait_for "looping"
keys M-c
wait_for "<Line: [45] "
row 23 | grep -q "cancelled" || fail "the cancel on the status row: $(row 23)"
keys Escape  # the text is the file\'s: nothing to ask
expect_exit 0

# Nothing the program does reaches the workbench: variables named like the
# workbench's, QUIT; F10 then keeps and exports the text as usual.
open_file_program ISO 'PUBLIC VN := "X"' 'PUBLIC PRGNAME := "ZZZ"' 'DEJAVU := .F.' 'CLOSE ALL' \
    'SET COLOR TO W/R' 'CLEAR' '? "quitting"' 'QUIT'
before=$(tm capture-pane -e -p | sed -n 3p)
keys M-r
wait_row 24 "Press a key to return to the editor"
tm capture-pane -e -p | grep -q $'\e\[41m' || fail "the program's own colours (W/R) in its run"
keys Space
wait_for "<Line: 1   Col: 0  >"
row 0 | grep -q "\[ISO\]" || fail "the title line: $(row 0)"
[ "$(tm capture-pane -e -p | sed -n 3p)" = "$before" ] || fail "the editor's colours after the run"
keys End " && kept"
keys F10
wait_for "ISO.PRG exists"
keys Enter
expect_exit 0
[ "$(record ISO PRGNAME VN)" = "ISO|0" ] || fail "the record after the run: $(record ISO PRGNAME VN)"
head -1 "$WORK/ISO.PRG" | grep -q '^PUBLIC VN := "X" && kept' || fail "ISO.PRG as edited: $(head -1 "$WORK/ISO.PRG")"

# A program that dies on a signal is reported as such.
open_file_program SIG '? "going"' 'RUN kill -SEGV $PPID' '? "not reached"'
keys M-r
wait_for "the program ended on signal 11"
keys Space
wait_for "<Line: 1   Col: 0  >"
keys Escape  # the text is the file\'s: nothing to ask
expect_exit 0

echo "PASS"
