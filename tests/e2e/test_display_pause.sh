#!/usr/bin/env bash
# DISPLAY ALL on a terminal stops every screenful with "Press any key to
# continue..." below the last line of it; a key goes on, Esc ends the listing.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

cat > "$WORK/DISP.PRG" <<'PRG'
s := {{"N", "N", 3, 0}, {"NAME", "C", 10, 0}}
DBCREATE("NUMS", s)
USE NUMS
FOR i = 1 TO 70
   APPEND BLANK
   REPLACE N WITH i, NAME WITH "item " + LTRIM(STR(i))
NEXT
CLEAR
DISPLAY ALL
? "stopped on", RECNO()
WAIT "End of the listing"
PRG
start_velkan --run DISP.PRG
wait_row 24 "^Press any key to continue\.\.\.$"
# The heading and 23 records above the prompt.
row 0 | grep -Eq "^Record# +N +NAME" || fail "the heading on the first screen"
row 23 | grep -Eq "^ +23 +23 item 23$" || fail "record 23 above the prompt"
keys x
wait_row 23 "^ +47 +47 item 47$"
wait_row 24 "^Press any key to continue\.\.\.$"
row 0 | grep -Eq "^ +24 +24 item 24$" || fail "the second screen starts where the first ended"
keys Escape
wait_for "stopped on +48"
screen | grep -q "item 48" && fail "Esc ends the listing before record 48"
wait_row 24 "^End of the listing"
keys Enter
expect_exit 0
echo "PASS"
