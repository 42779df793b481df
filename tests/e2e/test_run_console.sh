#!/usr/bin/env bash
# velkan --run and --check from a script: console output on standard
# output, errors as FILE:LINE on standard error, the exit statuses, input
# from standard input, SIGINT.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
cd "$WORK"

cat > HELLO.PRG <<'PRG'
PARAMETERS cWho
? "Hello, " + cWho
ACCEPT "Name? " TO cName
? "Hi " + cName
PRG
out=$(printf 'Ann\n' | "$velkan" --run HELLO World) || fail "--run HELLO ended with $?"
[ "$out" = $'Hello, World\nName? \nHi Ann' ] || fail "console output was: $out"

printf '? "a"\nx := 1 + "b"\n' > BAD.PRG
set +e
"$velkan" --run BAD.PRG > out.txt 2> err.txt
status=$?
set -e
[ "$status" = 1 ] || fail "a run-time error gives status 1, not $status"
[ "$(cat out.txt)" = a ] || fail "output before the error: $(cat out.txt)"
grep -qx 'BAD.PRG:2: type mismatch (1 + "b") in BAD' err.txt || fail "stderr: $(cat err.txt)"

printf 'ERRORLEVEL(7)\nQUIT\n' > LEVEL.PRG
set +e
"$velkan" --run LEVEL > /dev/null; status=$?
"$velkan" --run NOSUCH > /dev/null 2> err.txt; missing=$?
set -e
[ "$status" = 7 ] || fail "ERRORLEVEL(7) then QUIT gives 7, not $status"
[ "$missing" = 2 ] || fail "a missing file gives 2, not $missing"
set +e
"$velkan" --bogus > out.txt 2> err.txt; status=$?
set -e
[ "$status" = 2 ] && [ ! -s out.txt ] || fail "an unknown option gives 2 and no output, not $status"
printf "velkan: unknown option '--bogus'\nTry 'velkan --help' for more information.\n" | diff - err.txt || fail "bad usage message"

printf 'IF .T.\n? 1 +\nfoo(1)\nDO bar\n' > CHECK.PRG
set +e
"$velkan" --check CHECK.PRG > check.txt; status=$?
set -e
[ "$status" = 1 ] || fail "--check with errors gives 1, not $status"
cat > want.txt <<'TXT'
CHECK.PRG:1:1: error: IF without ENDIF
CHECK.PRG:2:6: error: expected a value
CHECK.PRG:3:1: warning: no procedure or function FOO is defined
CHECK.PRG:4:4: warning: no procedure or function BAR is defined
TXT
diff want.txt check.txt || fail "--check output"
# A file that cannot be read has no line to name.
set +e
"$velkan" --check NOSUCH.PRG > check.txt; status=$?
set -e
[ "$status" = 1 ] || fail "--check of a missing file gives 1, not $status"
grep -qx "NOSUCH.PRG: error: cannot read the file: No such file or directory" check.txt || fail "missing file: $(cat check.txt)"

# Loops with a body and without one stop alike.
for loop in 'DO WHILE .T.\n  x := 1\nENDDO\n' 'DO WHILE .T.\nENDDO\n' 'FOR i := 1 TO 10 ^ 15\nNEXT\n'; do
    printf "$loop" > LOOP.PRG
    "$velkan" --run LOOP.PRG > /dev/null 2> err.txt &
    pid=$!
    sleep 0.5
    kill -INT $pid
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $pid 2>/dev/null && { kill -KILL $pid; fail "SIGINT did not stop the loop ($loop)"; }
    set +e
    wait $pid; status=$?
    set -e
    [ "$status" = 1 ] || fail "SIGINT gives status 1, not $status ($loop)"
    grep -Eq "^cancelled at LOOP.PRG:[123]$" err.txt || fail "cancel message: $(cat err.txt) ($loop)"
done
# A procedure no file has is found in the program table of the data
# directory; an error that ends the run is kept in err.rep.
init_data
cat > STORE.PRG <<'PRG'
USE (GETENV("VELKAN_HOME") + "/PRG")
APPEND BLANK
REPLACE PRGNAME WITH "GREET", PRG WITH "PARAMETERS who" + CHR(13) + CHR(10) + "? 'stored hello', who"
CLOSE ALL
PRG
"$velkan" --run STORE.PRG || fail "storing a program ended with $?"
printf 'DO greet WITH "you"\nx := 1 + "a"\n' > USES.PRG
rm -f err.rep
set +e
out=$("$velkan" --run USES.PRG 2> err.txt); status=$?
"$velkan" --check USES.PRG > check.txt; checked=$?
set -e
[ "$out" = "stored hello you" ] || fail "a stored program's output: $out"
[ "$status" = 1 ] || fail "the error after it gives 1, not $status"
[ "$checked" = 0 ] && [ ! -s check.txt ] || fail "--check finds the stored GREET: $(cat check.txt)"
tr -d '\r' < err.rep > rep.txt
grep -qx "Procedure USES" rep.txt && grep -qx "Line number 2" rep.txt &&
    grep -q '^type mismatch (1 + "a")' rep.txt || fail "err.rep: $(cat rep.txt)"
echo "run console: all passed"
