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
for rows in 25 24; do
    PANE_ROWS=$rows start_velkan --run DISP.PRG
    # A screenful is 23 lines: a window of 24 rows shows it whole too.
    last=$((rows - 1))
    wait_row "$last" "^Press any key to continue\.\.\.$"
    screen | grep -Eq "^Record# +N +NAME" || fail "the heading on the first screen ($rows rows)"
    row $((last - 1)) | grep -Eq "^ +22 +22 item 22$" || fail "record 22 above the prompt ($rows rows)"
    keys x
    wait_row $((last - 1)) "^ +45 +45 item 45$"
    wait_row "$last" "^Press any key to continue\.\.\.$"
    row $((last - 23)) | grep -Eq "^ +23 +23 item 23$" || fail "the second screen starts where the first ended ($rows rows)"
    keys Escape
    wait_for "stopped on +46"
    screen | grep -q "item 46" && fail "Esc ends the listing before record 46"
    wait_row "$last" "^End of the listing"
    keys Enter
    expect_exit 0
done
echo "PASS"
