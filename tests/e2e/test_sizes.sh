#!/usr/bin/env bash
# The page in windows of other sizes: every dialog of the workbench whole
# on 80 x 24, the page centred on 120 x 40 and re-centred on a resize, and
# on 60 x 20 the notice, with the keys typed at it dropped.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# Every box on the screen is whole (a box cut at the window's edge has no
# bottom corner; one drawn over has blanks in its edge).
boxes_whole() {
    local broken
    broken=$(broken_frames)
    [ -z "$broken" ] || fail "$1: a box is not whole: $broken"
    screen | grep -Eq "[└╚]" || fail "$1: no box on the screen"
}

# dialog <key> <text>: opens a dialog, checks it, closes it with Esc.
dialog() {
    keys "$1"
    wait_for "$2"
    boxes_whole "$1"
    keys Escape
    wait_gone "$2"
}

# --- 80 x 25 and 80 x 24: each dialog the workbench can open, read whole.
every_dialog() {
    PANE_COLS=80 PANE_ROWS=$1
    fresh_data
    printf 'PROCEDURE FOO\r\nRETURN\r\n\x1a' > "$WORK/FOO.PRG"
    start_velkan NEW
    wait_for "File name not in database"
    boxes_whole question
    keys Right Enter
    wait_for "FOO.PRG"
    boxes_whole "import pick list"
    keys Enter
    wait_for "PROGRAM NAME:"
    boxes_whole "entry box"
    keys Enter
    wait_for "DESCRIPTION:"
    keys Enter
    wait_for "$SIGN_ON"
    boxes_whole "sign-on box"
    keys Space
    wait_row 0 "\[NEW\]"
    wait_row 23 "<Line: 1   Col: 0  >"
    row 2 | grep -q "PROCEDURE FOO" || fail "the imported text on the first text row"

    dialog F1 "KEYS AT A GLANCE"
    dialog F2 "COMMANDS"
    dialog F3 "FUNCTIONS"
    dialog M-F2 "PROCEDURES"
    dialog M-F3 "USER DEFINED FUNCTIONS"
    add_variable nCount
    dialog F5 "SELECT VARIABLE"
    dialog M-F5 "VARIABLES─"
    dialog C-F5 "CHOOSE VARIABLE"
    dialog F6 "│FOO.PRG"
    dialog M-f "Find Line Number"
    dialog M-F8 "WRITE MARKED TEXT TO FILE"
    keys F9
    wait_for "Key or Key Combination"
    boxes_whole F9
    keys F2
    wait_gone "Key or Key Combination"
    # The box goes while it closes, before the code is typed (and typing it
    # drops keys pressed ahead): wait for the code itself.
    wait_row 2 "CHR\(-1\)"
    # The notes of the item picked last: a command typed from F2.
    keys F2
    wait_for "COMMANDS"
    keys Enter
    wait_row 2 "&& <comment>"
    dialog F7 "Starts a comment"
    keys Escape
    wait_for "Abandon \[YNS\]\?"
    keys Y
    wait_for "NEW.PRG|EXIT="
    expect_exit 0
}
every_dialog 25
every_dialog 24

# A start-up error: the error box is whole too.
rm "$VELKAN_HOME/PRG.DBF"
start_velkan NEW
wait_for "PRESS ANY KEY to continue"
boxes_whole "error box"
keys Escape
expect_exit 1

# A program run full screen that writes on row 24: that row shows, the view
# a row lower.
printf 'CLEAR\r\n@ 0, 0 SAY "TOP ROW"\r\n@ 12, 30 SAY "MIDDLE"\r\n@ 24, 0 SAY "BOTTOM ROW"\r\nINKEY(0)\r\n' > "$WORK/ROW24.PRG"
start_velkan --run ROW24.PRG
wait_row 23 "^BOTTOM ROW"
wait_row 11 "^ {30}MIDDLE"
keys x
expect_exit 0

# --- 120 x 40: the page in the middle, the rest blank; a resize re-centres.
PANE_COLS=120 PANE_ROWS=40
fresh_data
start_velkan NEW
wait_for "File name not in database"
keys Enter
wait_for "PROGRAM NAME:"
keys Enter Enter
wait_for "$SIGN_ON"
keys Space
wait_row 7 "^ {22}\[NEW\]"
[ "$(text_at 8 20 1)" = "┌" ] || fail "the frame's corner at row 8, column 20: '$(text_at 8 20 1)'"
[ "$(text_at 31 20 80 | tr -d '▒')" = "" ] || fail "the page's last row at row 31"
for r in 0 6 32 39; do
    [ -z "$(row $r | tr -d ' ')" ] || fail "row $r outside the page is not blank"
done
[ -z "$(text_at 15 0 20 | tr -d ' ')" ] && [ -z "$(text_at 15 100 20 | tr -d ' ')" ] \
    || fail "the columns beside the page are not blank"
tm resize-window -x 100 -y 30
wait_row 2 "^ {12}\[NEW\]"
[ "$(text_at 3 10 1)" = "┌" ] || fail "re-centred: the frame's corner at row 3, column 10"
keys "x"
wait_row 4 "│x"
keys F10
expect_exit 0

# --- 60 x 20: the notice fitted to the width; no key acts until the page fits.
PANE_COLS=60 PANE_ROWS=20
before=$(md5sum "$VELKAN_HOME"/PRG.* "$WORK"/NEW.PRG)
start_velkan NEW
wait_for "^VELKAN needs 80 x 24; this terminal is 60 x 20\. Please$"
screen | awk 'length > 60 { exit 1 }' || fail "a line of the notice is wider than the window"
keys Space
sleep 0.3
keys "typed blind" Enter F10 Escape Escape Y Enter
sleep 0.5
screen | grep -q "EXIT=" && fail "a key typed at the notice ended the program"
[ "$(md5sum "$VELKAN_HOME"/PRG.* "$WORK"/NEW.PRG)" = "$before" ] || fail "a key typed at the notice changed a file"
tm resize-window -x 80 -y 24
wait_for "$SIGN_ON"
keys Space
wait_row 0 "\[NEW\]"
row 2 | grep -q "│x" || fail "the text as it was stored"
row 2 | grep -q "typed blind" && fail "keys typed at the notice reached the editor"
keys Escape
expect_exit 0
[ "$(md5sum "$VELKAN_HOME"/PRG.* "$WORK"/NEW.PRG)" = "$before" ] || fail "leaving unchanged changed a file"

# A locale that is not UTF-8: the frame and shades in ASCII look-alikes.
PANE_COLS=80 PANE_ROWS=25 PANE_ENV="LC_ALL=C"
start_velkan NEW
wait_for "$SIGN_ON"
screen | grep -Eq '^#+\+-+\+#+$' || fail "the sign-on box's frame in + and -, the background in #"
screen | grep -q '[^ -~]' && fail "a character beyond ASCII on the screen"
keys Space
wait_row 0 "\[NEW\]"
keys F10
expect_exit 0

# A terminal that cannot show the page: one line naming TERM, status 1.
PANE_ENV="TERM=dumb"
start_velkan NEW
expect_exit 1
screen | grep -q "^velkan: TERM=dumb cannot move the cursor" || fail "the message naming TERM"
echo "sizes: all passed"
