#!/usr/bin/env bash
# A change made to NAME.PRG outside VELKAN is never lost, even by a user who
# presses Enter at every question: the newer file is offered first at the
# start, and a file changed while the editor was open is not written over.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

init_data
printf '? "first"\r\nRETURN\r\n' >"$WORK/P1.PRG"
start_velkan P1
answer_import P1  # Import it, offered first as P1.PRG is there
keys Escape  # the text is the file's: nothing to ask
expect_exit 0

# Another editor (or git pull) changes the file.
sleep 0.05
printf '? "changed outside"\nRETURN\n' >"$WORK/P1.PRG.new" && mv "$WORK/P1.PRG.new" "$WORK/P1.PRG"
start_velkan P1
wait_for "P1.PRG is newer than the stored text"
screen | grep -q "Use the file" || fail "the choice to use the file"
screen | grep -q "Keep the stored text" || fail "the choice to keep the stored text"
sleep 0.3  # keys typed while the box still grows may be dropped
keys Enter
wait_for "$SIGN_ON"
keys Enter
wait_for "<Line: 1   Col: 0  >"
row 2 | grep -q '? "changed outside"' || fail "the file's text in the editor: $(row 2)"
keys Escape
expect_exit 0
[ "$(cat "$WORK/P1.PRG")" = "$(printf '? "changed outside"\nRETURN\n')" ] || fail "P1.PRG was written over"
record P1 PRG | grep -q "changed outside" || fail "the record took the file's text"

# A change on disk while the editor is open: Enter at the question aborts.
start_velkan P1
wait_for "$SIGN_ON"
keys Enter
wait_for "<Line: 1   Col: 0  >"
keys "* mine" Enter
wait_for "<Line: 2 "
printf '* theirs\n? "changed outside"\nRETURN\n' >"$WORK/P1.PRG"
keys F10
wait_for "P1.PRG changed on disk since it was opened"
sleep 0.3
keys Enter
expect_exit 0
head -1 "$WORK/P1.PRG" | grep -q '^\* theirs' || fail "the outside change was written over: $(head -1 "$WORK/P1.PRG")"
record P1 PRG | grep -q "^\* mine" || fail "the record keeps the edited text"
echo "outside edits kept"
