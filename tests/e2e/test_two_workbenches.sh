#!/usr/bin/env bash
# Two workbenches on one data directory, each in its own terminal: both
# store their programs; the same program in a third is refused naming the
# process; --init --force waits for them all; a hang-up or a kill of one
# leaves the other working and the text of the first kept.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

init_data
# The second workbench's window of the same tmux server, and what it shows.
second() { tm capture-pane -p -t "$WIN2" 2>/dev/null || true; }
second_has() { second | grep -Eq -- "$1"; }
wait_second() { until_true second_has "$1" || { echo "--- second ---"; second; fail "second window: no line matching '$1'"; }; }
open_second() {
    WIN2=$(tm new-window -d -P -F '#{window_id}' -c "$WORK" \
        "cd '$WORK' && VELKAN_HOME='$VELKAN_HOME' '$velkan' $*; echo EXIT=\$?; sleep 600")
}
second_pid() {
    local shell
    shell=$(tm display -p -t "$WIN2" '#{pane_pid}')
    until_true pgrep -P "$shell" >/dev/null || fail "no velkan in the second window"
    pgrep -P "$shell"
}

open_new_program foo
keys "alpha "
wait_for "alpha \* foo"
first=$(velkan_pid)

# The second one makes and stores its own program while the first edits.
open_second bar
wait_second "File name not in database"
tm send-keys -t "$WIN2" Enter
wait_second "PROGRAM NAME:"
tm send-keys -t "$WIN2" Enter
wait_second "DESCRIPTION:"
tm send-keys -t "$WIN2" Enter
wait_second "$SIGN_ON"
tm send-keys -t "$WIN2" Space
wait_second "<  Insert >"
tm send-keys -t "$WIN2" "beta "
wait_second "beta \* bar"
tm send-keys -t "$WIN2" F10
wait_second "^EXIT=0$"
[ "$(cat "$WORK/BAR.PRG")" = $'beta * bar\r\n\x1a' ] || fail "BAR.PRG: $(od -c "$WORK/BAR.PRG" | head -3)"
record BAR PRG | grep -q "^beta \* bar" || fail "BAR's record: $(record BAR PRG)"

# The program the first one edits is refused in another, by its process.
open_second FOO
wait_second "^EXIT=1$"
second_has "FOO is being edited in another VELKAN \(process $first\)" || fail "a second VELKAN on FOO said: $(second)"

set +e
out=$("$velkan" --init --force 2>&1); status=$?
set -e
[ "$status" = 1 ] || fail "--init --force beside a workbench ended with $status"
printf '%s\n' "$out" | grep -q "in use by another velkan; nothing was changed" || fail "--init --force said: $out"

keys F10
expect_exit 0
record FOO PRG | grep -q "^alpha \* foo" || fail "FOO's record: $(record FOO PRG)"
record BAR PRG | grep -q "^beta \* bar" || fail "BAR's record after FOO's store: $(record BAR PRG)"

# Hang-ups and kills with a second workbench open: the other one goes on and
# stores; the text of the one hung up is kept; its program opens again.
start_velkan FOO
wait_for "$SIGN_ON"
keys Space
wait_for "<  Insert >"
open_second BAR
wait_second "$SIGN_ON"
tm send-keys -t "$WIN2" Space
wait_second "<  Insert >"
keys "hung "
wait_for "hung alpha"
tm send-keys -t "$WIN2" "gamma "
wait_second "gamma beta"
kill -HUP "$(velkan_pid)"
expect_exit 129
record FOO PRG | grep -q "^hung alpha \* foo" || fail "the hang-up lost FOO's text: $(record FOO PRG)"
tm send-keys -t "$WIN2" "more "
wait_second "gamma more beta"
pid2=$(second_pid)
kill -KILL "$pid2"
wait_second "EXIT=137"  # the terminal is left as the killed program had it
# A kill stores nothing, and leaves nothing locked.
record BAR PRG | grep -q "^beta \* bar" || fail "BAR's record after the kill: $(record BAR PRG)"
start_velkan BAR
wait_for "$SIGN_ON"
keys Space
wait_for "beta \* bar"
open_second FOO
# FOO.PRG holds the text of the first store; the record, the hang-up's.
wait_second "The stored text is newer than FOO.PRG"
tm send-keys -t "$WIN2" Enter
wait_second "$SIGN_ON"
tm send-keys -t "$WIN2" Space
wait_second "hung alpha"
tm send-keys -t "$WIN2" F10
wait_second "FOO.PRG exists"
tm send-keys -t "$WIN2" Enter
wait_second "^EXIT=0$"
keys F10
expect_exit 0
[ "$(cat "$WORK/FOO.PRG")" = $'hung alpha * foo\r\n\x1a' ] || fail "FOO.PRG at the end: $(od -c "$WORK/FOO.PRG" | head -3)"
echo "two workbenches: all passed"
