#!/usr/bin/env bash
# A full disk under the data directory, in a real terminal: F10 reports the
# failed store, the typed text stays in the editor, and once there is room
# again F10 stores it and ends with status 0. Uses a small tmpfs where one
# may be mounted, else a file-size limit (where room cannot be made again:
# the run is abandoned and must end with status 1).
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

DISK="$E2E_ROOT/disk"
mkdir -p "$DISK"
if mount -t tmpfs -o size=512k tmpfs "$DISK" 2>/dev/null; then
    # The program must be gone before its disk can go.
    trap 'tm kill-server 2>/dev/null || true; sleep 0.3; umount "$DISK" 2>/dev/null || umount -l "$DISK"; e2e_cleanup' EXIT
    tmpfs=1
else
    tmpfs=0
fi
export VELKAN_HOME="$DISK/data"
init_data

if [ "$tmpfs" = 1 ]; then
    open_new_program foo
    cat /dev/zero > "$DISK/filler" 2>/dev/null || true
else
    # A first run without the limit builds the index files and makes FOO.
    open_new_program foo
    keys F10
    expect_exit 0
    rm "$WORK/FOO.PRG"
    # The pane's shell limits what velkan may write to a little more than the
    # memo file has.
    limit=$(( $(stat -c %s "$VELKAN_HOME/PRG.DBT") / 1024 + 2 ))  # bash counts 1024-byte blocks
    PANE_PRE="ulimit -f $limit" start_velkan FOO
    wait_for "$SIGN_ON"; keys Space; wait_for "<  Insert >"
fi
sleep 0.2
# More than a page of tmpfs (4 KiB), so the memo file must grow.
pad=$(printf '%060d' 0)
for i in $(seq 1 60); do keys "? 'line $i $pad'" Enter; done
wait_for "line 60"
keys F10
wait_for "write error"
keys Space
wait_for "The text of FOO could not be stored"
keys Space
# A key typed once the editor is back shows its screen settled: the text
# and the status line with the insert state.
keys x
wait_row 22 "^│x\* foo "
row 23 | grep -q "<  Insert >" || fail "the insert state after the editor started again: $(row 23)"
row 21 | grep -q "line 60" || fail "the typed text after the editor started again: $(row 21)"
record FOO PRG | grep -q "line 60" && fail "the record holds text that could not be stored"

if [ "$tmpfs" = 1 ]; then
    rm -f "$DISK/filler"
    keys F10
    expect_exit 0
    stored FOO "line 60" || fail "the text was not stored once there was room"
    grep -q "line 60" "$WORK/FOO.PRG" || fail "FOO.PRG lacks the typed text"
else
    keys Escape
    wait_for "Abandon \[YNS\]"
    keys Y
    wait_for "write error"; keys Space
    wait_for "could not be stored"; keys Space
    wait_for "FOO.PRG was not written:"; keys Space  # the export fails as well
    expect_exit 1
fi
