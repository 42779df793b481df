#!/usr/bin/env bash
# The README's command that runs the workbench on the sample, as a user
# copies it, in a fresh copy of the examples with no data directory: its
# build part is what CI itself runs, so the built program stands in for it.
velkan=$(realpath "$1")
src=$(realpath "$(dirname "$0")/../..")
. "$(dirname "$0")/lib.sh"

build='cmake -S . -B build && cmake --build build -j"$(nproc)" && '
command=$(grep -A2 '^Build and run the workbench' "$src/README.md" | sed -n 's/^    //p' | head -1)
case "$command" in
    "$build"*) rest=${command#"$build"} ;;
    *) fail "the README's run command does not begin with the build: $command" ;;
esac

clone="$E2E_ROOT/clone"
mkdir -p "$clone/build"
cp -r "$src/examples" "$clone/"
ln -s "$velkan" "$clone/build/velkan"
printf '%s\n' "$rest" > "$E2E_ROOT/run.sh"

run_readme() {
    tm kill-server 2>/dev/null || true
    RUNS=$((RUNS + 1))
    SOCK="velkan-e2e-$$-$RUNS"
    tm -f /dev/null new-session -d -x 80 -y 25 -c "$clone" \
        "cd '$clone' && env -u VELKAN_HOME -u XDG_DATA_HOME HOME='$E2E_ROOT' bash '$E2E_ROOT/run.sh'; echo EXIT=\$?; sleep 600"
}

# First run: the data directory is made, HELLO is imported from examples/.
run_readme
wait_for "File name not in database.  Do you wish to:"
[ -s "$clone/build/velkan-data/PRG.DBF" ] || fail "no data directory under build/"
keys Enter  # Import it: the choice offered first when HELLO.PRG is there
wait_for "HELLO.PRG"
keys Enter
wait_for "PROGRAM NAME:"
keys Enter "The sample" Enter
wait_for "$SIGN_ON"
keys Space
wait_for "\[HELLO\]   \[The sample\]"
screen | grep -q "@ 12, 10 SAY" || fail "the sample's text in the editor"
keys F10  # the text is the file's: nothing asked, nothing written
expect_exit 0
cmp -s "$src/examples/HELLO.PRG" "$clone/examples/HELLO.PRG" || fail "leaving changed the sample"

# Second run: the data directory is kept and HELLO opens at once.
before=$(cksum < "$clone/build/velkan-data/COMAND.DBF")
run_readme
wait_for "$SIGN_ON"
[ "$(cksum < "$clone/build/velkan-data/COMAND.DBF")" = "$before" ] || fail "the second run made the tables again"
keys Space
wait_for "\[HELLO\]   \[The sample\]"
sleep 0.3  # the editor drops keys typed before it starts
keys Escape
expect_exit 0
echo "the README's run command works"
