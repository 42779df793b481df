#!/usr/bin/env bash
# A file-size limit (ulimit -f) is for the user's files: the screen is drawn
# whole under one far smaller than a frame, while a store that passes the
# limit still fails and is reported.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

fresh_data
open_new_program foo
keys F10
expect_exit 0
rm "$WORK/FOO.PRG"

# 1 KiB (bash counts 1024-byte blocks): the editor's first frame alone is
# several times that.
PANE_PRE="ulimit -f 1" start_velkan FOO
wait_for "$SIGN_ON"
keys Space
wait_row 23 "^└─\[F1 = HELP\]─+<  Insert >─+<Line: 1   Col: 0  >─┘"
wait_row 1 "^┌─{77}┐"
# Frames after the first, well past the limit in all: a dialog drawn and
# taken away, a page of typed lines scrolled in.
for _ in 1 2 3; do
    keys F2
    wait_for "┌COMMANDS"
    keys Escape
    wait_gone "┌COMMANDS"
done
pad=$(printf '%060d' 0)
for i in $(seq 1 30); do keys "* line $i $pad" Enter; done
wait_row 21 "^│\* line 30 0{60}"
wait_row 23 "<Line: 31  Col: 0  >"
[ -z "$(broken_frames)" ] || fail "a frame is not whole: $(broken_frames)"
# The limit still holds for files: the memo file cannot take the text.
keys F10
wait_for "write error"
keys Space
wait_for "The text of FOO could not be stored"
keys Space
wait_for "line 30"
keys Escape
wait_for "Abandon \[YNS\]"
keys Y
wait_for "write error"; keys Space
wait_for "could not be stored"; keys Space
wait_for "FOO.PRG was not written:"; keys Space
expect_exit 1
echo "output under a file-size limit: all passed"
