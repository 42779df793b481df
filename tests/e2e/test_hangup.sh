#!/usr/bin/env bash
# Hang-ups and terminations in a real terminal: the text on the screen and
# the variables list are in the record afterwards, no .PRG is written, and
# the exit status tells which signal ended the run.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

init_data

wait_ended() {
    for _ in $(seq 1 200); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.05
    done
    fail "velkan $1 is still running after the signal"
}

# VN counts exactly the entries HOLDVAR holds.
list_agrees() {
    local vn holdvar
    IFS='|' read -r vn holdvar < <(record FOO VN HOLDVAR)
    [ "$(( ${#holdvar} ))" -eq $(( vn * 15 )) ] || [ "$vn" -eq 0 -a -z "$holdvar" ]
}

# SIGTERM and SIGHUP sent to the program: statuses 143 and 129, the shell's
# screen back, the text kept, no file written.
open_new_program foo
keys "first"
wait_for "first\* foo"
pid=$(velkan_pid)
kill -TERM "$pid"
expect_exit 143
wait_gone "<  Insert >"
stored FOO "^first\* foo" || fail "SIGTERM lost the text: $(record FOO PRG)"
[ ! -e "$WORK/FOO.PRG" ] || fail "a termination wrote FOO.PRG"

start_velkan FOO
wait_for "$SIGN_ON"
keys Space
wait_for "<  Insert >"
add_variable CUSTNO
pid=$(velkan_pid)
kill -HUP "$pid"
expect_exit 129
[ "$(record FOO VN)" = 1 ] || fail "the count after a hang-up: $(record FOO VN)"
record FOO HOLDVAR | grep -q "^CUSTNO" || fail "the list after a hang-up: $(record FOO HOLDVAR)"

# Twenty hang-ups of the line itself (the terminal goes away, as when an ssh
# link drops), each at another moment: idle, right after a burst of keys,
# inside the entry box of F4, at the abandon question.
losses=0
for i in $(seq 1 20); do
    start_velkan FOO
    wait_for "$SIGN_ON"
    keys Space
    wait_for "<  Insert >"
    sleep 0.2  # the editor drops keys typed before it starts
    keys "W$i "
    wait_for "W$i "
    case $((i % 4)) in
        1) ;;
        2) keys "burst$i more text typed as the line drops" ;;
        3) keys F4; wait_for "│ VARIABLE "; keys "V$i" ;;
        0) keys Escape; wait_for "Abandon \[YNS\]" ;;
    esac
    sleep "0.$((RANDOM % 30))"
    pid=$(velkan_pid)
    tm kill-server
    wait_ended "$pid"
    if ! record FOO PRG | grep -q "W$i "; then
        losses=$((losses + 1))
        echo "hang-up $i lost the text: $(record FOO PRG | head -c 200)"
    fi
    list_agrees || fail "hang-up $i left VN and HOLDVAR apart: $(record FOO VN HOLDVAR)"
done
[ "$losses" -eq 0 ] || fail "$losses of 20 hang-ups lost text"
[ ! -e "$WORK/FOO.PRG" ] || fail "a hang-up wrote FOO.PRG"
echo "20 hang-ups, 0 losses"
