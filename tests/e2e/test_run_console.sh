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
grep -qx "BAD.PRG:2: type mismatch (_1 + _2) in BAD" err.txt || fail "stderr: $(cat err.txt)"

printf 'ERRORLEVEL(7)\nQUIT\n' > LEVEL.PRG
set +e
"$velkan" --run LEVEL > /dev/null; status=$?
"$velkan" --run NOSUCH > /dev/null 2> err.txt; missing=$?
set -e
[ "$status" = 7 ] || fail "ERRORLEVEL(7) then QUIT gives 7, not $status"
[ "$missing" = 2 ] || fail "a missing file gives 2, not $missing"

printf 'IF .T.\n? 1 +\nfoo(1)\nDO bar\n' > CHECK.PRG
set +e
"$velkan" --check CHECK.PRG > check.txt; status=$?
set -e
[ "$status" = 1 ] || fail "--check with errors gives 1, not $status"
cat > want.txt <<'TXT'
CHECK.PRG:2:6: error: expected a value
CHECK.PRG:1:1: error: IF without ENDIF
CHECK.PRG:3:1: warning: no procedure or function FOO is defined
CHECK.PRG:4:4: warning: no procedure or function BAR is defined
TXT
diff want.txt check.txt || fail "--check output"

printf 'DO WHILE .T.\n  x := 1\nENDDO\n' > LOOP.PRG
"$velkan" --run LOOP.PRG > /dev/null 2> err.txt &
pid=$!
sleep 0.5
kill -INT $pid
set +e
wait $pid; status=$?
set -e
[ "$status" = 1 ] || fail "SIGINT gives status 1, not $status"
grep -Eq "^cancelled at LOOP.PRG:[23]$" err.txt || fail "cancel message: $(cat err.txt)"
echo "run console: all passed"
