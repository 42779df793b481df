#!/usr/bin/env bash
# Run-time errors in a real terminal: a missing table at start-up shows the
# error box naming the file, err.rep gets its entry, Esc ends the program
# and the terminal is given back.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

init_data
rm "$VELKAN_HOME/PRG.DBF"
start_velkan FOO
wait_for "open error .*PRG\.DBF"
wait_for "\(2\)"
wait_for "PRESS ANY KEY to continue, ESCAPE to quit program"
keys Escape
expect_exit 1
tm capture-pane -pJ | grep -q "could not be opened; make them with: velkan --init" || fail "the hint on standard error"
[ -f "$WORK/err.rep" ] || fail "err.rep was not written"
[ "$(grep -c $'\r$' "$WORK/err.rep")" = 6 ] || fail "err.rep holds one entry of six lines"
grep -q "open error" "$WORK/err.rep" || fail "the entry names the error"
[ "$(tail -c 1 "$WORK/err.rep" | od -An -tx1 | tr -d ' ')" = 1a ] || fail "err.rep ends with one byte 26"
[ "$(tm display -p '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"

# Any other key: nothing to go back to before editing began, so the run ends in order.
start_velkan FOO
wait_for "PRESS ANY KEY to continue"
keys x
expect_exit 1
[ "$(grep -c $'\r$' "$WORK/err.rep")" = 12 ] || fail "err.rep holds two entries"
echo "errors: all passed"
