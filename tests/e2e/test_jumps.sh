#!/usr/bin/env bash
# Alt-L reaches line 12,345 of a long text: the field takes five digits,
# the status line shows them without eating "Col:", and the line lands
# with five lines above it; nothing of the number reaches the text.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

init_data
seq -f 'L%g' 1 30000 | sed 's/$/\r/' >"$WORK/LONG.PRG"
start_velkan LONG
answer_import "LONG"
keys M-l
wait_for "Find Line Number"
keys 12345 Enter
wait_gone "Find Line Number"
wait_row 23 "<Line:12345Col: 0  >"
[ "$(text_at 23 57 20)" = "<Line:12345Col: 0  >" ] || fail "the line and column texts: $(text_at 23 57 20)"
row 7 | grep -q "^.L12345 " || fail "line 12345 five rows down: $(row 7)"
row 2 | grep -q "^.L12340 " || fail "the five lines above it: $(row 2)"
[ "$(cursor)" = "1 7" ] || fail "the cursor on line 12345: $(cursor)"
keys Escape  # nothing typed: the text is the file's, nothing to ask
expect_exit 0
cmp -s <(seq -f 'L%g' 1 30000 | sed 's/$/\r/') "$WORK/LONG.PRG" || fail "LONG.PRG changed"
echo "Alt-L reached line 12345"
