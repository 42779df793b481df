#!/usr/bin/env bash
# The program editor's own keys in a real terminal: the insert state and
# its keys, the line and column texts, going to a line, keeping the text,
# and leaving with and without the abandon question. Each case starts from
# a fresh data directory and checks the screen and the stored record.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# First start-up: insert mode; Ins and Alt-I (and Ctrl-V, Ins's code) toggle.
fresh_data
open_new_program foo
[ "$(text_at 23 34 11)" = "<  Insert >" ] || fail "the insert indicator at 23/34"
keys Home "ab"
wait_row 2 "^.ab\* foo "
keys Insert
wait_row 23 "<Overwrite>"
[ "$(text_at 23 34 11)" = "<Overwrite>" ] || fail "Ins: <Overwrite> at 23/34"
keys "XY"
wait_row 2 "^.abXYfoo "
keys M-i
wait_row 23 "<  Insert >"
keys "i"
wait_row 2 "^.abXYifoo "
keys C-v
wait_row 23 "<Overwrite>"
keys M-i
wait_row 23 "<  Insert >"

# The line and column texts follow the cursor.
keys C-y
for i in $(seq 1 14); do keys "line$i" Enter; done
wait_row 23 "<Line: 15  Col: 0  >"
keys Up Up Up Home Right Right Right Right Right
wait_row 23 "<Line: 12  Col: 5  >"
[ "$(text_at 23 57 20)" = "<Line: 12  Col: 5  >" ] || fail "the position texts at 23/57 and 23/68"
[ "$(cursor)" = "6 13" ] || fail "the cursor on line 12, column 5: $(cursor)"
row 0 | grep -q "Aval Mem = [0-9]*K" || fail "the memory text on row 0"
keys F10
expect_exit 0

# Alt-F with 25: the editor starts again on line 25 at column 0, with the
# five lines above it in view; 0 goes on where it was. Alt-L is the same key.
fresh_data
open_new_program foo
keys C-y
for i in $(seq 1 30); do keys "row$i" Enter; done
wait_row 23 "<Line: 31  Col: 0  >"
keys C-PageUp Down End
wait_row 23 "<Line: 2   Col: 4  >"
keys M-f
wait_for "Find Line Number"
keys 25 Enter
wait_gone "Find Line Number"
wait_row 23 "<Line: 25  Col: 0  >"
row 7 | grep -q "row25 " || fail "line 25 with five lines above it"
row 2 | grep -q "row20 " || fail "line 20 on the window's first row"
[ "$(cursor)" = "1 7" ] || fail "the cursor at line 25, column 0: $(cursor)"
[ "$(record FOO PRG | head -3 | tr -d '\r')" = "$(printf 'row1\nrow2\nrow3')" ] || fail "the text kept in the record"
keys Right Right M-l
wait_for "Find Line Number"
keys 0 Enter
wait_gone "Find Line Number"
keys "+"
wait_row 7 "ro\+w25"
[ "$(text_at 23 57 20)" = "<Line: 25  Col: 3  >" ] || fail "Alt-L with 0 goes on where it was"

# Alt-S keeps the text and goes on at the same place; Esc then asks even
# with nothing changed since. Y drops only what came after the Alt-S.
keys M-s
stored FOO "ro\+w25" || fail "Alt-S stores the text"
keys "-"
wait_row 7 "ro\+-w25"
[ "$(cursor)" = "5 7" ] || fail "Alt-S goes on at the same place: $(cursor)"
keys Escape
wait_row 23 "Abandon \[YNS\]\? "
[ "$(text_at 23 15 15)" = "Abandon [YNS]? " ] || fail "the question at 23/15"
keys Y
expect_exit 0
record FOO PRG | grep -q "ro+w25" || fail "abandon keeps what Alt-S stored"
record FOO PRG | grep -q "ro+-w25" && fail "abandon drops the change after Alt-S"
[ "$(head -c 4 "$WORK/FOO.PRG")" = "row1" ] || fail "the .PRG file is written after an abandon"

# Esc with the text never changed: no question, the loop ends at once.
fresh_data
open_new_program foo
keys Right Escape
expect_exit 0
[ "$(record FOO PRG)" = "$(printf '* foo\r')" ] || fail "the record is unchanged: $(record FOO PRG | od -c)"

# Esc after a change: a function key and other keys are ignored, N goes
# on with the cursor where it was, Alt-X asks again, S keeps and ends.
fresh_data
open_new_program foo
keys End " one"
wait_row 2 "\* foo one"
keys Escape
wait_row 23 "Abandon \[YNS\]\? "
keys F2 q 1 n
wait_gone "Abandon"
[ "$(cursor)" = "10 2" ] || fail "N goes on with the cursor where it was: $(cursor)"
keys " two"
wait_row 2 "one two"
# Had F2, q or 1 ended the question, the commands list or the characters
# would be on the screen now.
screen | grep -q "COMMANDS" && fail "F2 at the question opened the commands"
[ "$(text_at 2 0 20)" = "│* foo one two      " ] || fail "keys at the question typed something: $(row 2)"
keys M-x
wait_row 23 "Abandon \[YNS\]\? "
keys s
expect_exit 0
[ "$(record FOO PRG | tr -d '\r')" = "* foo one two" ] || fail "S keeps the text: $(record FOO PRG)"
echo "editor frame keys: all passed"
