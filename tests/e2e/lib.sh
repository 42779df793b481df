# Shared helpers for the end-to-end tests: each test drives the built
# velkan in its own tmux server, on a fresh data directory and in a fresh
# current directory. Source it after setting $velkan.
set -euo pipefail

E2E_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/velkan-e2e-XXXXXX")
export VELKAN_HOME="$E2E_ROOT/data"
WORK="$E2E_ROOT/work"
mkdir -p "$WORK"
SOCK="velkan-e2e-$$-0"
RUNS=0
export TERM=${TERM:-xterm}
[ "$TERM" = dumb ] && export TERM=xterm

tm() { tmux -L "$SOCK" "$@"; }
e2e_cleanup() {
    tm kill-server 2>/dev/null || true
    rm -rf "$E2E_ROOT"
}
trap e2e_cleanup EXIT

screen() { tm capture-pane -p; }
fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    screen || true
    exit 1
}

# Waits until the screen shows a line matching the extended regex.
wait_for() {
    local pattern=$1
    for _ in $(seq 1 200); do
        if screen | grep -Eq -- "$pattern"; then return 0; fi
        sleep 0.05
    done
    fail "no line matching '$pattern'"
}

# The text of one screen row (0-24).
row() { screen | sed -n "$(($1 + 1))p"; }

# Starts velkan with the given arguments in the work directory; the pane
# stays after it ends and shows its exit status.
start_velkan() {
    # A new server for each run: reusing a socket races its server's exit.
    tm kill-server 2>/dev/null || true
    RUNS=$((RUNS + 1))
    SOCK="velkan-e2e-$$-$RUNS"
    local args="$*"
    tm -f /dev/null new-session -d -x 80 -y 25 -c "$WORK" \
        "cd '$WORK' && VELKAN_HOME='$VELKAN_HOME' '$velkan' $args; echo EXIT=\$?; sleep 600"
}

keys() { tm send-keys "$@"; }

# Waits for the end of the run and checks its exit status.
expect_exit() {
    wait_for "^EXIT=$1\$"
}

init_data() {
    "$velkan" --init >/dev/null
}
