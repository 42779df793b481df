#!/usr/bin/env bash
# The killed writes again, with the table shared: a program killed at each
# of its write calls while it replaces several fields of locked records,
# while another program holds the same table and indexes open and reads
# them all along. The reader goes on without an error, and the table it
# and a third program then see holds every record with its own key and
# memo, found by both indexes (an index left in the middle of a change is
# built again in its own file by the next program that looks at it).
velkan=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }

cd "$WORK"
cp "$here"/killed_writes/*.PRG .
sed 's/^USE T INDEX TK, TID$/USE T SHARED INDEX TK, TID/' CHECK.PRG > CHECKS.PRG
grep -q SHARED CHECKS.PRG || fail "CHECK.PRG no longer opens the table as expected"
cat > WRITER.PRG <<'PRG'
SET PROCEDURE TO LIB
USE T SHARED INDEX TK, TID
GO 5
DO WHILE !RLOCK()
ENDDO
REPLACE ID WITH 500, K WITH KEYOF(500), M WITH MEMOOF(500)
GO 8
DO WHILE !RLOCK()
ENDDO
REPLACE M WITH MEMOOF(800), ID WITH 800, K WITH KEYOF(800)
CLOSE ALL
PRG
cat > READER.PRG <<'PRG'
USE T SHARED INDEX TK, TID
MEMOWRIT("READING.TXT", "yes")
n := 0
DO WHILE !FILE("DONE.TXT")
   SET ORDER TO n % 2 + 1
   COUNT TO c
   GO TOP
   n := n + 1
ENDDO
? "read", n > 0
PRG
"$velkan" --run MAKE.PRG || fail "MAKE.PRG failed"
mkdir start
cp T.DBF T.DBT TK.NTX TID.NTX start/

start_reader() {
    rm -f DONE.TXT READING.TXT
    "$velkan" --run READER.PRG > reader.out 2>&1 &
    reader=$!
    until_true test -f READING.TXT || fail "the reader did not start: $(cat reader.out)"
}
stop_reader() {
    touch DONE.TXT
    wait "$reader" || fail "the reader ended with $? after $1: $(cat reader.out)"
    [ "$(cat reader.out)" = "read .T." ] || fail "the reader after $1: $(cat reader.out)"
}

cp start/* .
strace -f -qq -e trace=pwrite64,write -o calls.log "$velkan" --run WRITER.PRG >/dev/null || fail "WRITER.PRG failed without a kill"
runs=0
for call in pwrite64 write; do
    n=$(grep -c "$call(" calls.log || true)
    for ((i = 1; i <= n; i++)); do
        cp start/* .
        start_reader
        rc=$(exec 2>/dev/null; strace -f -qq -o /dev/null -e trace="$call" -e inject="$call":signal=SIGKILL:when="$i" \
            "$velkan" --run WRITER.PRG >writer.out 2>&1; echo $?)
        [ "$rc" = 137 ] || fail "WRITER.PRG ended with $rc, not killed at $call $i: $(cat writer.out)"
        out=$("$velkan" --run CHECKS.PRG 2>&1) || fail "CHECKS.PRG after a kill at $call $i: $out"
        case "$out" in whole*40) ;; *) false ;; esac || fail "killed at $call $i, the shared table holds: $out"
        stop_reader "$call $i"
        runs=$((runs + 1))
    done
done
[ "$runs" -gt 10 ] || fail "only $runs kills: the writer no longer writes as expected"
echo "PASS: $runs kills beside a reader, every table whole"
