#!/usr/bin/env bash
# The variable list, the key-code key and the file key in a real terminal,
# each case from a fresh data directory; after F10 the record holds the
# text, the list as 15-character entries and their count.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# F4 adds CUSTNO: the count in the title, the name typed at the cursor;
# F4 left with Esc changes nothing.
fresh_data
open_new_program foo
add_variable CUSTNO
wait_row 0 "^  \[FOO\]   \[\]  \[1 Variables\] "
wait_row 2 "^.CUSTNO\* foo "
keys F4
wait_for "│ VARIABLE "
keys Escape
wait_gone "│ VARIABLE "
row 0 | grep -q "\[1 Variables\]" || fail "Esc at F4 keeps the count"
keys F10
expect_exit 0
[ "$(record FOO VN HOLDVAR)" = "1|CUSTNO         " ] || fail "VN and HOLDVAR: '$(record FOO VN HOLDVAR)'"

# F5 shows ZETA, alpha, Beta sorted (upper case first), types the pick, and
# the sorted order is what is stored.
fresh_data
open_new_program foo
for v in ZETA alpha Beta; do add_variable "$v"; done
wait_row 0 "\[3 Variables\]"
keys F5
wait_for "┌SELECT VARIABLE┐"
for r in "4 Beta" "5 ZETA" "6 alpha"; do
    [ "$(text_at "${r%% *}" 60 17)" = "│$(printf '%-15s' "${r#* }")│" ] ||
        fail "row ${r%% *} of the sorted list: $(row "${r%% *}")"
done
keys Down Enter
wait_gone "SELECT VARIABLE"
wait_row 2 "^.ZETAalphaBetaZETA\* foo "
keys F10
expect_exit 0
[ "$(record FOO VN HOLDVAR PRG | tr -d '\r')" = "3|Beta           ZETA           alpha          |ZETAalphaBetaZETA* foo" ] ||
    fail "the sorted list stored: '$(record FOO VN HOLDVAR PRG)'"

# Ctrl-F5 deletes the second of three names in a window from row 2 to 6;
# row 0 is cleared and the title drawn with the new count.
fresh_data
open_new_program foo
for v in ZETA alpha Beta; do add_variable "$v"; done
keys C-F5
wait_for "┌CHOOSE VARIABLE─┐"
[ "$(text_at 2 59 18)" = "┌CHOOSE VARIABLE─┐" ] || fail "the window's top at row 2: $(row 2)"
for r in "3 ZETA" "4 alpha" "5 Beta"; do
    [ "$(text_at "${r%% *}" 59 18)" = "│$(printf '%-16s' "${r#* }")│" ] ||
        fail "row ${r%% *} of the list in its present order: $(row "${r%% *}")"
done
[ "$(text_at 6 59 18)" = "└────────────────┘" ] || fail "the window's bottom at row 6: $(row 6)"
[ -z "$(broken_frames)" ] || fail "a frame is not whole: $(broken_frames)"
keys Down Enter
wait_gone "CHOOSE VARIABLE"
# Row 0 is cleared for the new count; the free memory is drawn again with it.
wait_row 0 "^  \[FOO\]   \[\]  \[2 Variables\] +Aval Mem = [0-9]+K *$"
keys F10
expect_exit 0
[ "$(record FOO VN HOLDVAR)" = "2|ZETA           Beta           " ] || fail "after the delete: '$(record FOO VN HOLDVAR)'"

# The three variables windows keep their frames whole on 80 x 25 and on
# 80 x 24, with a list short enough to fit and with one that scrolls, also
# after scrolling to its end.
for size in 25 24; do
    for count in 4 14; do
        PANE_ROWS=$size
        fresh_data
        open_new_program foo
        for i in $(seq 1 "$count"); do add_variable "NAME$i"; done
        for k in F5:SELECT C-F5:CHOOSE M-F5:VARIABLES; do
            keys "${k%%:*}"
            wait_for "┌${k#*:}"
            [ -z "$(broken_frames)" ] || fail "$size rows, $count names, ${k%%:*}: $(broken_frames)"
            keys End
            wait_for "│NAME(9|$count) "
            [ -z "$(broken_frames)" ] || fail "$size rows, $count names, ${k%%:*} at its end: $(broken_frames)"
            keys Escape
            wait_gone "┌${k#*:}"
        done
    done
done
PANE_ROWS=25

# A new program's empty list: Alt-F5 shows one blank line, F5 nothing.
fresh_data
open_new_program foo
keys M-F5
wait_for "┌VARIABLES"
[ "$(text_at 4 60 17)" = "│$(printf '%15s' '')│" ] || fail "the one blank entry, 15 wide: $(row 4)"
keys Escape
wait_gone "VARIABLES"
keys F5 x
wait_row 2 "^.x\* foo "
screen | grep -q "SELECT VARIABLE" && fail "F5 with no names shows a list"

# F9 types the code of the next key: Alt-M and F2.
keys F9
wait_for "│ Key or Key Combination │"
keys M-m
wait_row 2 "^.xCHR\(306\)\* foo "
keys F9
wait_for "│ Key or Key Combination │"
keys F2
wait_row 2 "^.xCHR\(306\)CHR\(-1\)\* foo "
screen | grep -q "COMMANDS" && fail "F2 after F9 opened the commands"
keys F7
wait_for "Gives the character with the code 0 to 255"
keys Escape
wait_gone "Gives the character"

# F6 types a file's lines at the cursor, splitting the line it stood on.
printf 'first line\r\nsecond line\r\n\x1a' >"$WORK/INC.PRG"
keys Home Right
keys F6
wait_for "INC\.PRG"
keys Enter
wait_row 3 "^.second line "
row 2 | grep -q "^.xfirst line " || fail "the file's first line at the cursor: $(row 2)"
row 4 | grep -q "^.CHR(306)CHR(-1)\* foo " || fail "the rest of the line after the file: $(row 4)"
keys F10
expect_exit 0
[ "$(record FOO PRG | tr -d '\r')" = "$(printf 'xfirst line\nsecond line\nCHR(306)CHR(-1)* foo')" ] ||
    fail "the stored text: '$(record FOO PRG)'"
# A new record's count is blank, which reads as 0.
[ "$(($(record FOO VN) + 0))" = 0 ] || fail "VN of a program without names: $(record FOO VN)"
echo "editor variable keys: all passed"
