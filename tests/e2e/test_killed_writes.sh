#!/usr/bin/env bash
# A program killed at each of its write, fsync and rename calls while it
# packs a table, or while it replaces several fields of a record, leaves a
# table whose every record holds its own key and memo and whose indexes
# find every record by its key: the old table or the new one, never a mix.
# The kill comes from strace's fault injection, one call at a time.
velkan=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }

cd "$WORK"
cp "$here"/killed_writes/*.PRG .
"$velkan" --run MAKE.PRG || fail "MAKE.PRG failed"
mkdir start
cp T.DBF T.DBT TK.NTX TID.NTX start/

# The calls of one kind a clean run of the program makes.
calls() {
    cp start/* .
    strace -f -qq -e trace="$2" -o calls.log "$velkan" --run "$1" >/dev/null || fail "$1 failed without a kill"
    grep -c "$2(" calls.log || true
}

runs=0
for program in PACK.PRG REPLACE.PRG; do
    for call in write pwrite64 fsync rename; do
        n=$(calls "$program" "$call")
        for ((i = 1; i <= n; i++)); do
            cp start/* .
            # The shell that sees the kill says so on its own error output.
            rc=$(exec 2>/dev/null; strace -f -qq -o /dev/null -e trace="$call" -e inject="$call":signal=SIGKILL:when="$i" \
                "$velkan" --run "$program" >killed.out 2>&1; echo $?)
            [ "$rc" = 137 ] || fail "$program ended with $rc, not killed at $call $i: $(cat killed.out)"
            out=$("$velkan" --run CHECK.PRG 2>&1) || fail "CHECK.PRG after $program killed at $call $i: $out"
            case "$program:$out" in
                PACK.PRG:whole*40|PACK.PRG:whole*27|REPLACE.PRG:whole*40) ;;
                *) fail "$program killed at $call $i left: $out" ;;
            esac
            runs=$((runs + 1))
        done
    done
done
[ "$runs" -gt 10 ] || fail "only $runs kills: the programs no longer write as expected"
echo "PASS: $runs kills, every table whole"
