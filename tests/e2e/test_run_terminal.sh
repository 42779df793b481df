#!/usr/bin/env bash
# velkan --run on a terminal: what a looping program draws shows while it
# loops, Alt-C stops it, and the terminal is given back with the place it
# stopped at.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
cd "$WORK"

printf '@ 1, 0 SAY "looping"\nDO WHILE .T.\n  x := 1\nENDDO\n' > LOOP.PRG
start_velkan --run LOOP.PRG
wait_for "^looping"
keys M-c
expect_exit 1
screen | grep -Eq "^cancelled at .*LOOP.PRG:[34]$" || fail "no cancel message"
echo "run terminal: all passed"
