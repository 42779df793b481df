#!/usr/bin/env bash
# velkan --keytest in a real terminal (tmux): the codes of the keys the
# workbench relies on, the lone Escape, the end on two Escapes, and the
# terminal given back after a normal end and after SIGTERM.
set -euo pipefail
velkan=$(realpath "$1")
# A private server per run, so that tests never share one.
runs=0
sock="velkan-keytest-$$-$runs"
tm() { tmux -L "$sock" "$@"; }
cleanup() { tm kill-server 2>/dev/null || true; }
trap cleanup EXIT
export TERM=${TERM:-xterm}
[ "$TERM" = dumb ] && export TERM=xterm

fail() { echo "FAIL: $*"; echo "--- screen ---"; tm capture-pane -p || true; exit 1; }

# Waits until the pane shows a line matching the pattern.
wait_for() {
    local pattern=$1
    for _ in $(seq 1 100); do
        if tm capture-pane -p | grep -Eq -- "$pattern"; then return 0; fi
        sleep 0.05
    done
    fail "no line matching '$pattern'"
}

start() {
    local cols=${1:-80} rows=${2:-25}
    cleanup
    runs=$((runs + 1))
    sock="velkan-keytest-$$-$runs"
    tm -f /dev/null new-session -d -x "$cols" -y "$rows" \
        "$velkan --keytest; echo EXIT=\$?; stty -a | tr ' ' '\n' | grep -x -- '-\\?icanon'; sleep 60"
    if [ "$cols" -ge 80 ] && [ "$rows" -ge 25 ]; then wait_for 'Esc twice in a row'; fi
}

start
# The notes on terminals, the one it runs in (tmux) marked.
wait_for '^ > tmux +keeps Ctrl-B'
for t in xterm screen "Linux console" "GNOME Terminal" Konsole; do wait_for "^   $t "; done
# Each key alone, so that the display shows its own line before the next.
check() {
    local keyname=$1 code=$2
    tm send-keys "$keyname"
    wait_for "inkey +$code( |$)"
}
check F2 -1
check M-F8 -37
check C-F5 -24
check M-f 289
# The keys of checking and running, with their names.
check M-k '293 .*Alt-K$'
check M-r '275 .*Alt-R$'
check M-c '302 .*Alt-C$'
check F1 28
check IC 22
check Escape 27
check C-Right '2  cursor key ESC \[ 1 ; 5 C'
check C-b '2 +\^B'
# A sequence with no key is shown, so that a user can report it.
tm send-keys -H 1b 5b 39 39 7e
wait_for 'inkey +0  no key +ESC \[ 9 9 ~'
# A key after the lone Escape resets the count; two Escapes end the test.
tm send-keys Escape
sleep 0.2
tm send-keys Escape
wait_for '^EXIT=0$'
wait_for '^icanon$'
[ "$(tm display -p '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"

# A signal while waiting for a key (SIGSEGV stands for a crash): the
# terminal comes back in cooked mode and off the alternate screen.
for sig in TERM HUP SEGV; do
    start
    pid=$(pgrep -P "$(tm display -p '#{pane_pid}')" -x velkan || true)
    [ -n "$pid" ] || fail "velkan is not running"
    kill -"$sig" "$pid"
    wait_for "^EXIT=$((128 + $(kill -l "$sig")))\$"
    wait_for '^icanon$'
    [ "$(tm display -p '#{alternate_on}')" = 0 ] || fail "still on the alternate screen after SIG$sig"
done
# Too small a terminal shows a notice until it is made large enough.
start 70 20
wait_for '^VELKAN needs 80 x 24; this terminal is 70 x 20'
tm resize-window -x 80 -y 25
wait_for 'Esc twice in a row'
tm send-keys F2
wait_for 'inkey +-1 '

echo "keytest: all passed"
