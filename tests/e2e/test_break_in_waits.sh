#!/usr/bin/env bash
# Alt-C stops a program run from the editor wherever it waits for a key
# (READ, WAIT, INKEY(0)); the editor comes back on the line that waited.
# With SETCANCEL(.F.) Alt-C is a key the program reads (302).
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# run_and_break NAME WAITLINE LINE...: NAME.PRG with those lines, imported,
# run with Alt-R; Alt-C once the program shows "waiting"; the editor must
# come back on line WAITLINE with the cancel on the status row.
run_and_break() {
    local name=$1 line=$2
    shift 2
    fresh_data
    printf '%s\r\n' "$@" >"$WORK/$name.PRG"
    start_velkan "$name"
    answer_import "$name"
    keys M-r
    wait_for "wait""ing"
    keys M-c
    wait_row 23 "<Line: $line "
    row 23 | grep -q "cancelled at line $line" || fail "$name: the cancel on the status row: $(row 23)"
    keys Escape  # the text is the file's: nothing to ask
    expect_exit 0
}

run_and_break READS 4 'x := SPACE(10)' 'CLEAR' '@ 1, 1 SAY "wait" + "ing" GET x' 'READ' 'RETURN'
run_and_break WAITS 2 '? "wait" + "ing"' 'WAIT' 'RETURN'
run_and_break INKEYS 3 '? "wait" + "ing"' 'DO WHILE .T.' 'n := INKEY(0)' 'ENDDO'

# SETCANCEL(.F.): INKEY(0) gives Alt-C to the program.
fresh_data
printf '%s\r\n' 'SETCANCEL(.F.)' '? "wait" + "ing"' '? "key", INKEY(0)' 'RETURN' >"$WORK/KEYS.PRG"
start_velkan --run KEYS.PRG
wait_for "waiting"
keys M-c
wait_for "key +302"
expect_exit 0
# Console mode (output to a file, keys from the terminal): Ctrl-C is a
# SIGINT, and it breaks INKEY(0) too.
printf '%s\r\n' '? "wait" + "ing"' 'n := INKEY(0)' '? "after"' >"$WORK/CONS.PRG"
tm kill-server 2>/dev/null || true
SOCK="velkan-e2e-$$-console"
tm -f /dev/null new-session -d -x 80 -y 25 -c "$WORK" \
    "cd '$WORK' && VELKAN_HOME='$VELKAN_HOME' '$velkan' --run CONS.PRG >out.txt; echo EXIT=\$?; sleep 600"
velkan_pid >/dev/null
sleep 1  # the output goes to the file only at the end: the run is given time to reach its wait
keys C-c
wait_for "cancelled at CONS.PRG:2"
expect_exit 1
grep -q waiting "$WORK/out.txt" || fail "the output before the wait"
grep -q after "$WORK/out.txt" && fail "the program went on after Ctrl-C"
echo "Alt-C stopped READ, WAIT and INKEY(0); SETCANCEL(.F.) passed it on; Ctrl-C broke a console wait"
