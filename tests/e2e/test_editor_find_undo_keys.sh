#!/usr/bin/env bash
# Find, find next, replace, undo and redo typed by a user in a real
# terminal: where the cursor goes, the notices on the bottom line, the text
# on the screen and in the record.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

fresh_data
open_new_program foo
keys C-y
for l in "alpha beta" "gamma Beta" "end beta"; do keys "$l" Enter; done
keys C-PageUp
wait_row 23 "<Line: 1   Col: 0  >"

# Alt-T: either case for a text without capitals; the cursor on the match.
keys M-t
wait_for "Find:"
keys "beta" Enter
wait_gone "Find:"
wait_row 23 "<Line: 1   Col: 6  >"
[ "$(cursor)" = "7 2" ] || fail "the cursor on the first match: $(cursor)"
keys M-n
wait_row 23 "<Line: 2   Col: 6  >"
keys M-n M-n
wait_row 23 "Search wrapped"
wait_row 23 "<Line: 1   Col: 6  >"
# Not found: the notice, the cursor stays.
keys M-t
wait_for "Find:"
keys "zeta" Enter
wait_row 23 "Not found: zeta"
[ "$(cursor)" = "7 2" ] || fail "the cursor stays where it was: $(cursor)"

# Typing, then undo word by word (a word takes the blank after it) and redo.
keys End " one two"
wait_row 2 "alpha beta one two"
keys M-u
wait_row 2 "^.alpha beta one  "
keys M-u
wait_row 2 "^.alpha beta  "
keys M-o
wait_row 2 "^.alpha beta one  "

# Replace every "beta" (A at the first question), then one undo takes all.
keys C-PageUp M-h
wait_for "Replace with:"
keys "beta" Enter "BETA" Enter
wait_row 23 "Replace\? \(Y/N/A/Esc\)"
keys a
wait_row 23 "3 replaced"
row 2 | grep -q "alpha BETA one" || fail "line 1 replaced"
row 3 | grep -q "gamma BETA" || fail "line 2 replaced (either case)"
keys M-s
stored FOO "^end BETA" || fail "Alt-S stores the replaced text"
[ "$(record FOO PRG | head -3 | tr -d '\r')" = "$(printf 'alpha BETA one \ngamma BETA\nend BETA')" ] ||
    fail "the replaced text kept by Alt-S"
# The steps outlive Alt-S's restart of the editor.
keys M-u
wait_row 2 "^.alpha beta one "
row 3 | grep -q "gamma Beta" || fail "the whole replace taken back"
keys F10
expect_exit 0
[ "$(tr -d '\r' < "$WORK/FOO.PRG" | head -3)" = "$(printf 'alpha beta one \ngamma Beta\nend beta')" ] ||
    fail "FOO.PRG holds the text as undo left it"
echo "find and undo keys: ok"
