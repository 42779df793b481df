#!/usr/bin/env bash
# The workbench in a real terminal, from a data directory made by
# velkan --init: creating, editing, saving, finding again, importing,
# the overwrite question, the help key and the index files.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

init_data

# No argument: the message comes after the index files were built.
start_velkan
wait_for "You must enter the name of a .PRG file"
for ntx in COMAND.NTX FUNCT.NTX PRGM.NTX; do [ -s "$VELKAN_HOME/$ntx" ] || fail "$ntx was not built"; done
keys Space
expect_exit 0

# A new name: the question, Create it, the entry box, the sign-on box.
start_velkan foo
wait_for "File name not in database.  Do you wish to:"
screen | grep -q "Create it  Import it" || fail "the two choices"
keys Enter
wait_for "PROGRAM NAME:"
wait_for "DESCRIPTION:"
keys Enter Enter
wait_for "    VELKAN"
wait_for "$SIGN_ON"
keys Space
wait_for "\[FOO\]   \[\]  \[0 Variables\]"
wait_for "<  Insert >"
wait_for "\[F1 = HELP\]"
row 2 | grep -q "\* foo" || fail "the new program's header line"
# F1: the help window over rows 1 to 21; Esc closes it.
keys F1
wait_for "KEYS AT A GLANCE"
keys Escape
sleep 0.2
row 2 | grep -q "\* foo" || fail "the editor after the help window"
keys "CLEAR" Enter F10
expect_exit 0
printf 'CLEAR\r\n* foo\r\n\x1a' | cmp - "$WORK/FOO.PRG" || fail "FOO.PRG holds the text and one byte 26"
[ "$(record FOO PRGNAME DATE)" = "FOO|$(date +%Y%m%d)" ] || fail "the record's name and date: $(record FOO PRGNAME DATE)"

# A second start finds the record; the overwrite question, answered Abort.
start_velkan FOO
wait_for "    VELKAN"
keys Space
wait_for "\[FOO\]"
row 2 | grep -q "CLEAR" || fail "the stored text"
keys "more " F10
wait_for "FOO.PRG exists..do you wish to"
keys Right Enter
expect_exit 0
printf 'CLEAR\r\n* foo\r\n\x1a' | cmp - "$WORK/FOO.PRG" || fail "Abort left the file as it was"
record FOO PRG | grep -q "more CLEAR" || fail "the record keeps the edited text"

# Import: a .PRG of the current directory becomes the new program's text.
printf 'PROCEDURE BAR\r\nRETURN\r\n\x1a' > "$WORK/BAR.PRG"
start_velkan BAZ
wait_for "File name not in database"
keys Right Enter
wait_for "BAR.PRG"
keys Enter
wait_for "PROGRAM NAME:"
keys Enter Enter
wait_for "    VELKAN"
keys Space
wait_for "PROCEDURE BAR"
keys F10
expect_exit 0

# A deleted COMAND.NTX is built again; the other index files are left alone.
rm "$VELKAN_HOME/COMAND.NTX"
before=$(stat -c %Y.%s "$VELKAN_HOME/FUNCT.NTX")
sleep 1
start_velkan
wait_for "You must enter the name"
[ -s "$VELKAN_HOME/COMAND.NTX" ] || fail "COMAND.NTX was not built again"
[ "$(stat -c %Y.%s "$VELKAN_HOME/FUNCT.NTX")" = "$before" ] || fail "FUNCT.NTX was rebuilt"
keys Space
expect_exit 0
echo "workbench: all passed"
