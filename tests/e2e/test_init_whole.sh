#!/usr/bin/env bash
# velkan --init makes the data directory whole or leaves it as it was: on a
# full disk (a file-size limit) nothing is left of a half-made table, and
# after a kill at any of its renames the next --init finishes the directory.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
cd "$WORK"

cat > CHECK.PRG <<'PRG'
USE COMAND
? LASTREC()
USE FUNCT
? LASTREC()
USE PRG
? LASTREC()
PRG
whole() {  # DIR: the three tables open with all their records
    local got want
    want=$(printf '%10d\n%10d\n%10d' 163 204 0)
    got=$(cd "$1" && "$velkan" --run "$WORK/CHECK.PRG" 2>&1) || fail "the tables of $1 do not open: $got"
    [ "$got" = "$want" ] || fail "the tables of $1 hold: $got"
    ! ls -a "$1" | grep -q '^\.init\.vk' || fail "$1 keeps the directory the tables were made in"
}

# Room for COMAND's memo file (82 KiB) but not FUNCT's (103 KiB).
set +e; (ulimit -f 90; exec "$velkan" --init "$WORK/full" >out.txt 2>err.txt); rc=$?; set -e
[ "$rc" = 1 ] || fail "--init on a full disk ended with $rc"
[ -z "$(ls -A "$WORK/full")" ] || fail "a full disk left in the data directory: $(ls -A "$WORK/full")"
"$velkan" --init "$WORK/full" >/dev/null || fail "--init with room again failed"
whole "$WORK/full"

if command -v strace >/dev/null; then
    n=$(strace -f -qq -e trace=rename -o calls.log "$velkan" --init "$WORK/count" >/dev/null && grep -c 'rename(' calls.log)
    [ "$n" -ge 6 ] || fail "--init made only $n renames"
    for ((i = 1; i <= n; i++)); do
        dir="$WORK/kill$i"
        rc=$(exec 2>/dev/null; strace -f -qq -o /dev/null -e trace=rename -e inject=rename:signal=SIGKILL:when="$i" \
            "$velkan" --init "$dir" >/dev/null; echo $?)
        [ "$rc" = 137 ] || fail "--init ended with $rc, not killed at rename $i"
        "$velkan" --init "$dir" >out.txt 2>&1 || fail "--init after a kill at rename $i: $(cat out.txt)"
        whole "$dir"
    done
fi
echo "PASS"
