#!/usr/bin/env bash
# Programs that run out of memory, recurse without end or are ended from
# outside, run by `velkan --run` as a shell runs them: each ends with an
# error at its line (or the signal's status), never a crash, and what it
# printed before is on standard output.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
cd "$WORK"

# run NAME LIMIT_KB: runs NAME.PRG under that memory limit (0: none);
# its status in $rc, its output in out.txt and err.txt.
# AddressSanitizer reserves terabytes of address space at start, so a
# build with it cannot start under a memory limit: those cases are left out.
if grep -q __asan_init "$velkan"; then sanitized=1; else sanitized=0; fi
run() {
    set +e
    (if [ "$2" != 0 ]; then ulimit -v "$2"; fi; exec "$velkan" --run "$1.PRG" >out.txt 2>err.txt)
    rc=$?
    set -e
}
expect() {  # NAME STATUS ERROR-PATTERN [OUTPUT]
    [ "$rc" = "$2" ] || fail "$1 ended with $rc, not $2: $(cat err.txt)"
    grep -Eq "$3" err.txt || fail "$1: standard error lacks /$3/: $(head -c 300 err.txt)"
    [ -z "${4:-}" ] || grep -qx "$4" out.txt || fail "$1: standard output lacks '$4': $(head -c 300 out.txt)"
}

printf '? "before"\na := {}\nDO WHILE .T.\n   AADD(a, SPACE(1000))\nENDDO\n' >GROW.PRG
if [ "$sanitized" = 0 ]; then
    run GROW 1000000
    expect GROW 1 '^GROW.PRG:4: out of memory' before
fi

printf '? "before"\nb := {|| EVAL(b)}\nEVAL(b)\n' >BLOCK.PRG
run BLOCK 0
expect BLOCK 1 '^BLOCK.PRG:3: too many nested calls' before
# A small stack ends it the same way, and so does one without a limit
# (not under AddressSanitizer, whose own stack bookkeeping does not follow
# the program onto the stack it keeps for deep calls then).
stacks="1024 unlimited"
[ "$sanitized" = 0 ] || stacks=1024
for stack in $stacks; do
    set +e; (ulimit -s "$stack"; exec "$velkan" --run BLOCK.PRG >out.txt 2>err.txt); rc=$?; set -e
    expect "BLOCK under ulimit -s $stack" 1 '^BLOCK.PRG:3: too many nested calls' before
done

printf 'm := "&m"\n? &m\n' >SELF.PRG
run SELF 0
expect SELF 1 '^SELF.PRG:2: macro expands itself'

printf '? deep(1)\nFUNCTION deep(n)\nLOCAL a := ARRAY(100000)\nRETURN deep(n + 1)\n' >ARRAYS.PRG
if [ "$sanitized" = 0 ]; then
    run ARRAYS 5000000
    expect ARRAYS 1 '^ARRAYS.PRG:4: too many nested calls'
fi

# A huge operand makes a short message and a short report entry.
rm -f err.rep
printf 'x := REPLICATE("x", 10000000)\n? x + 1\n' >OPERAND.PRG
run OPERAND 0
expect OPERAND 1 '^OPERAND.PRG:2: type mismatch \("x{80}\.\.\." \+ 1\)'
[ "$(wc -c <err.txt)" -lt 200 ] || fail "the message is $(wc -c <err.txt) bytes"
[ "$(wc -c <err.rep)" -lt 400 ] || fail "the report entry is $(wc -c <err.rep) bytes"

# A report that is a symbolic link is not written through, and the run says so.
rm -f err.rep
printf 'someone else%s file\n' "'s" >target.txt
ln -s target.txt err.rep
run OPERAND 0
expect "OPERAND with err.rep a link" 1 'err.rep is a symbolic link: the error is not added to it'
[ "$(cat target.txt)" = "someone else's file" ] || fail "the report went through its link: $(head -c 200 target.txt)"
rm err.rep

# Ended from outside while it loops: what it printed is out, whatever the signal.
printf '? "started"\nDO WHILE .T.\nENDDO\n' >LOOP.PRG
for sig in TERM KILL; do
    "$velkan" --run LOOP.PRG >out.txt 2>err.txt &
    pid=$!
    for _ in $(seq 1 100); do [ -s out.txt ] && break; sleep 0.05; done
    kill -"$sig" "$pid"
    set +e; wait "$pid" 2>/dev/null; rc=$?; set -e
    want=$((128 + $(kill -l "$sig")))
    [ "$rc" = "$want" ] || fail "LOOP ended by SIG$sig with $rc, not $want"
    grep -qx started out.txt || fail "LOOP ended by SIG$sig lost its output: $(cat out.txt)"
done
echo "PASS"
