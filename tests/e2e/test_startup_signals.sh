#!/usr/bin/env bash
# Ctrl-C or Ctrl-\ (SIGINT, SIGQUIT) while the workbench starts, before the
# editor is up: it ends in order with status 130 and the terminal as it
# was, never with a core dump or a terminal left half set up.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
init_data

for sig in INT QUIT; do
    for delay in 0.01 0.05 0.15 0.4; do
        tm kill-server 2>/dev/null || true
        RUNS=$((RUNS + 1))
        SOCK="velkan-e2e-$$-$RUNS"
        tm -f /dev/null new-session -d -x 80 -y 25 -c "$WORK" \
            "before=\$(stty -g); VELKAN_HOME='$VELKAN_HOME' '$velkan' FOO; s=\$?; [ \"\$(stty -g)\" = \"\$before\" ] && echo TERMINAL=KEPT; echo EXIT=\$s; sleep 600"
        shell=$(tm display -p '#{pane_pid}')
        pid=""
        for _ in $(seq 1 200); do
            pid=$(pgrep -P "$shell" -x velkan || true)
            [ -n "$pid" ] && break
            sleep 0.01
        done
        [ -n "$pid" ] || fail "velkan did not start"
        sleep "$delay"
        kill -"$sig" "$pid" 2>/dev/null || true
        wait_for "^EXIT="
        screen_has "^EXIT=130$" || fail "SIG$sig after ${delay}s: $(screen | grep EXIT=)"
        screen_has "^TERMINAL=KEPT$" || fail "SIG$sig after ${delay}s left the terminal changed"
    done
done
echo "PASS"
