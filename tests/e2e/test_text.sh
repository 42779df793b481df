#!/usr/bin/env bash
# Text in a real terminal: a UTF-8 file imported and typed in with F6 is
# stored as CP437 and written back byte for byte; a file with a character
# that CP437 lacks is refused with its line; a bracketed paste is typed as
# it stands.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

init_data

# Box drawing and accented letters, LF line ends, no end-of-file byte.
printf '* \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 caf\xc3\xa9 \xc3\x87a\nx = 1 + ;\n  2 \xe2\x94\x82\xc3\xbc\xe2\x94\x82\n' > "$WORK/BOX.PRG"
cp "$WORK/BOX.PRG" "$E2E_ROOT/BOX.orig"

# Import: the question opens on "Import it" as BOX.PRG is there.
start_velkan BOX
wait_for "File name not in database"
keys I
wait_for "BOX.PRG"
keys Enter
wait_for "PROGRAM NAME:"
keys Enter Enter
wait_for "$SIGN_ON"
keys Space
wait_for "<  Insert >"
row 2 | grep -q "╔═╗ café Ça" || fail "the imported text on the screen"
row 3 | grep -q "x = 1 + ;" || fail "the continued line stays one line"
keys F10  # the text is the file's: nothing asked, nothing written
expect_exit 0
cmp "$E2E_ROOT/BOX.orig" "$WORK/BOX.PRG" || fail "F10 left BOX.PRG as it was read"
printf '* \xc9\xcd\xbb caf\x82 \x80a\r\nx = 1 + ;\r\n  2 \xb3\x81\xb3\r\n' > "$E2E_ROOT/BOX.memo"
record BOX PRG | head -c -1 | cmp - "$E2E_ROOT/BOX.memo" || fail "the stored memo holds CP437 bytes and CR LF lines"

# F6 types the same file at the cursor, as it stands, into a new program.
open_new_program NEW
keys F6
wait_for "BOX.PRG"
keys Enter
wait_for "x = 1 \+ ;"
row 2 | grep -q "╔═╗ café Ça" || fail "F6 typed the characters"
keys F10
expect_exit 0
# Its line ends and end-of-file byte are those of BOX.PRG beside it.
printf '* \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 caf\xc3\xa9 \xc3\x87a\nx = 1 + ;\n  2 \xe2\x94\x82\xc3\xbc\xe2\x94\x82\n* NEW\n' |
    cmp - "$WORK/NEW.PRG" || fail "a new file is written in UTF-8 under a UTF-8 locale, as BOX.PRG ends its lines"

# A character without a CP437 form: F6 says which and where, types nothing.
printf 'one\ntwo\nprice = 3 \xe2\x82\xac\n' > "$WORK/EURO.PRG"
start_velkan NEW
wait_for "$SIGN_ON"
keys Space
wait_for "<  Insert >"
keys F6
wait_for "EURO.PRG"
keys Down Enter
wait_for "EURO.PRG: line 3, column 11: U\+20AC has no code page 437 form"
wait_for "Nothing was typed."
keys Space
wait_gone "Nothing was typed."
row 2 | grep -q "╔═╗ café Ça" || fail "the text after the refusal"
screen | grep -q "price" && fail "nothing of EURO.PRG was typed"

# A bracketed paste: ";" stays, the line ends are Enter, the euro sign is
# dropped with one bell, the markers never reach the text.
keys C-PgUp
tm set-buffer -- $'a = 1 + ;\n  b \xe2\x82\xac \xc3\xa9\n'
tm paste-buffer -p
wait_for "a = 1 \+ ;"
wait_for "  b  é"
keys F10
wait_for "NEW.PRG exists..do you wish to"
keys Enter
expect_exit 0
printf 'a = 1 + ;\n  b  \xc3\xa9\n' > "$E2E_ROOT/pasted"  # NEW.PRG keeps its LF line ends
cmp -n "$(stat -c %s "$E2E_ROOT/pasted")" "$E2E_ROOT/pasted" "$WORK/NEW.PRG" || fail "the pasted text: $(od -c "$WORK/NEW.PRG" | head -3)"

# Importing a file with such a character makes nothing and says why.
rm -f "$WORK"/*.PRG
printf 'one\ntwo\nprice = 3 \xe2\x82\xac\n' > "$WORK/EURO.PRG"
start_velkan EURO
wait_for "File name not in database"
keys I
wait_for "EURO.PRG"
keys Enter
wait_for "EURO.PRG: line 3, column 11: '€' has no code page 437 form; nothing was"
wait_for "imported \(replace it, or keep the file in CP437\)"
expect_exit 1
[ -z "$(record EURO PRG)" ] || fail "no record was made"

echo "PASS"
