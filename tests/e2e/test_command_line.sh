#!/usr/bin/env bash
# The command line: options in any order give the same result, "--" ends
# the options, and a mistake anywhere on the line is status 2 with the hint,
# before anything runs.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
cd "$WORK"
version=$("$velkan" --version)

printf 'PARAMETERS cWho\n? "Hello, " + cWho\n' > HELLO.PRG
printf 'x := 1 +\n' > BAD.PRG

# expect STATUS OUTPUT ARG...: stdout is OUTPUT exactly; for status 2,
# OUTPUT is the first line on stderr and stdout stays empty.
expect() {
    local want_status=$1 want=$2 status
    shift 2
    set +e
    "$velkan" "$@" > out.txt 2> err.txt < /dev/null
    status=$?
    set -e
    [ "$status" = "$want_status" ] || fail "velkan $* gave $status, not $want_status: $(cat out.txt err.txt)"
    if [ "$want_status" = 2 ]; then
        [ ! -s out.txt ] || fail "velkan $* wrote on stdout: $(cat out.txt)"
        [ "$(sed -n 1p err.txt)" = "$want" ] || fail "velkan $*: $(sed -n 1p err.txt), not $want"
        case $want in
            *"names no program"*) ;;
            *) [ "$(sed -n 2p err.txt)" = "Try 'velkan --help' for more information." ] ||
                   fail "velkan $*: no hint: $(cat err.txt)" ;;
        esac
    else
        [ "$(cat out.txt)" = "$want" ] || fail "velkan $*: $(cat out.txt), not $want"
    fi
}

# The same request in every order.
for args in "--version" "-V" "--ver"; do expect 0 "$version" $args; done
for args in "--run HELLO World" "HELLO --run World" "HELLO World --run" "--run -- HELLO World"; do
    expect 0 "Hello, World" $args
done
expect 0 "Hello, -v" --run HELLO -- -v
expect 0 "Hello, --screen" --run -- HELLO --screen
for args in "--screen --run HELLO World" "--run HELLO World --screen" "--run HELLO --screen World"; do
    expect 0 "$("$velkan" --run --screen HELLO World)" $args
    grep -q "Hello, World" out.txt || fail "velkan $args: $(cat out.txt)"
done
for args in "--check BAD.PRG" "BAD.PRG --check"; do
    expect 1 "BAD.PRG:1:9: error: expected a value" $args
done
n=0
for args in "--init --force" "--force --init" "--init"; do
    n=$((n + 1))
    set +e; "$velkan" $args "d$n" >/dev/null; status=$?; set -e
    [ "$status" = 0 ] && [ -s "d$n/PRG.DBF" ] || fail "velkan $args d$n gave $status"
    "$velkan" "d$n" --force --init >/dev/null || fail "velkan d$n --force --init on a made directory"
done

# Mistakes, wherever they stand; none of them runs anything.
unknown="velkan: unknown option '--bogus'"
for args in "--bogus" "--version --bogus" "--bogus --version" "--help --bogus" "HELLO --bogus" \
            "--run HELLO --bogus" "--init d9 --bogus"; do
    expect 2 "$unknown" $args
done
[ ! -e d9 ] || fail "--init ran before the mistake was found"
while IFS='|' read -r want args; do
    expect 2 "velkan: $want" $args
done <<'CASES'
unknown option '-x'|-x
unknown option '-x'|-hx
option '--init' takes no value|--init=d9
--run needs a program file|--run
--run needs a program file|--screen --run
--check needs program files|--check
--run and --check do not go together|--run --check HELLO
--force goes with --init|--force
--force goes with --init|HELLO --force
--screen goes with --run|--screen HELLO
--from-editor goes with --run|--from-editor
one program name at a time, not 2|ONE TWO
one data directory at a time, not 2|--init d9 d10
--keytest takes no name|--keytest HELLO
--lsp takes no name|--lsp HELLO
--lsp and --check do not go together|--lsp --check HELLO
'--version' names no program: a program name has 1 to 8 letters, digits, _ or -|-- --version
CASES
[ ! -e d9 ] && [ ! -e d10 ] || fail "a refused --init made a directory"
echo "the command line reads options in any order"
