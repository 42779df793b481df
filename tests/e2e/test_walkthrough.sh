#!/usr/bin/env bash
# A new user's first program, from velkan --init to the written .PRG,
# pressing every key of the editor's key table at least once, under two
# terminal types (xterm-256color and screen) in colour and with NO_COLOR.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

marker=$'\xe2\x96\x90'  # character 222 as the screen shows it

# Colour escapes (SGR 30-37, 40-47, 90-97) in the pane's picture of row $1.
colour_codes() { tm capture-pane -p -e -S "$1" -E "$1" | grep -Eo $'\e\\[([0-9;]*;)?(3[0-7]|4[0-7]|9[0-7])m' | wc -l; }

walk() {
    local term=$1 look=$2
    PANE_ENV="TERM=$term"
    [ "$look" = mono ] && PANE_ENV="$PANE_ENV NO_COLOR=1"
    fresh_data
    printf 'PROCEDURE LIB\r\nRETURN\r\n' >"$WORK/LIB.PRG"
    open_new_program hello Greeting
    wait_row 0 "^  \[HELLO\]   \[Greeting\]  \[0 Variables\] +Aval Mem = [0-9]+K$"
    if [ "$look" = mono ]; then
        [ "$(colour_codes 23)" = 0 ] || fail "$term $look: colours on the status line"
    else
        tm capture-pane -p -e -S 23 -E 23 | grep -q $'\e\\[45m\\[F1 = HELP\\]' || fail "$term: the status colour"
    fi

    # Ctrl-Y, a key the handler leaves to the editor: the header line goes.
    keys C-y
    wait_row 2 "^│ +│"
    # F1: the help window; Esc goes back.
    keys F1
    wait_for "KEYS AT A GLANCE"
    keys Escape
    wait_gone "KEYS AT A GLANCE"

    # F2: the third command is ?; its syntax is typed. F7 shows its notes.
    keys F2
    wait_for "┌COMMANDS─"
    keys Down Down Enter
    wait_row 2 "^.\? <expression list> "
    keys F7
    wait_for "Moves to a new line on the console"
    keys Escape
    wait_gone "Moves to a new line"
    # F3: the first function.
    keys Home F3
    wait_for "┌FUNCTIONS─"
    keys Enter
    wait_row 2 "^.AADD\(<array>, <value>\)\? <expression list> "
    keys End Enter
    wait_row 23 "<Line: 2   Col: 0  >"
    # Alt-F2 and Alt-F3 left with Esc type nothing; F7 then says so.
    keys M-F2
    wait_for "┌PROCEDURES─"
    keys Escape
    wait_gone "PROCEDURES"
    keys M-F3
    wait_for "┌USER DEFINED FUNCTIONS─"
    keys Escape
    wait_gone "USER DEFINED"
    keys F7
    wait_for "You must select a Command or Function first"
    keys Space
    wait_gone "You must select"

    # The variables: F4 twice, F5 types the first in sorted order, Alt-F5
    # shows the list, Ctrl-F5 deletes CITY.
    wait_row 23 "<Line: 2   Col: 0  >"
    add_variable NAME
    wait_row 0 "\[1 Variables\]"
    keys " = "
    wait_row 23 "Col: 7  >"
    add_variable CITY
    wait_row 0 "\[2 Variables\]"
    keys F5
    wait_for "┌SELECT VARIABLE┐"
    keys Enter
    wait_row 3 "^.NAME = CITYCITY "
    keys M-F5
    wait_for "┌VARIABLES─"
    keys Escape
    wait_gone "┌VARIABLES"
    keys C-F5
    wait_for "┌CHOOSE VARIABLE─┐"
    keys Enter
    wait_gone "CHOOSE VARIABLE"
    wait_row 0 "\[1 Variables\]"

    # F9 then Enter types CHR(13); F6 types LIB.PRG at the cursor.
    keys F9
    wait_for "Key or Key Combination"
    keys Enter
    wait_row 3 "^.NAME = CITYCITYCHR\(13\) "
    keys Enter F6
    wait_for "LIB\.PRG"
    keys Enter
    wait_row 5 "^.RETURN "

    # Ins and Alt-I switch to overwrite and back.
    keys Insert
    wait_row 23 "<Overwrite>"
    keys M-i
    wait_row 23 "<  Insert >"

    # Alt-M around NAME, F8 copies it, Alt-P types it on the last line.
    keys C-PageUp Down
    keys M-m
    wait_row 3 "^.${marker}NAME"
    keys Right Right Right Right M-m
    wait_row 3 "^.${marker}NAME${marker} = "
    keys F8
    wait_row 3 "^.NAME = CITY"
    keys C-PageDown M-p
    wait_row 6 "^.NAME "
    # Alt-M around RETURN, Alt-F8 writes it to a file.
    keys Up Home M-m
    wait_row 5 "^.${marker}RETURN"
    keys End M-m
    wait_row 5 "^.${marker}RETURN${marker} "
    keys M-F8
    wait_for "Enter Drive/Path/Filename"
    keys "RET.TXT" Enter
    wait_gone "WRITE MARKED TEXT"
    wait_row 5 "^.RETURN "
    # A new block file ends as LIB.PRG beside it does: no byte 26.
    printf 'RETURN' | cmp -s - "$WORK/RET.TXT" || fail "$term $look: RET.TXT: $(od -c "$WORK/RET.TXT")"

    # Alt-S keeps the text in the record and goes on.
    keys C-PageUp "* "
    wait_row 2 "^.\* AADD"
    keys M-s
    stored HELLO "^\* AADD" || fail "$term $look: Alt-S stored the text"
    # Alt-F and Alt-L go to a line.
    keys M-f
    wait_for "Find Line Number"
    keys 1 Enter
    wait_row 23 "<Line: 1   Col: 0  >"
    keys M-l
    wait_for "Find Line Number"
    keys 4 Enter
    wait_row 23 "<Line: 4   Col: 0  >"
    # Line 4 shows with the three lines above it.
    wait_row 5 "^.RETURN "
    # Esc and Alt-X ask, and N goes on; Ctrl-W keeps and goes on as well.
    keys Escape
    wait_row 23 "Abandon \[YNS\]\? "
    keys N
    wait_gone "Abandon"
    keys M-x
    wait_row 23 "Abandon \[YNS\]\? "
    keys n
    wait_gone "Abandon"
    keys "* end" C-w
    wait_row 5 "^.\* endRETURN "
    stored HELLO "^\* endRETURN" || fail "$term $look: Ctrl-W stored the text"
    # F10 keeps the text, stores the list and writes HELLO.PRG.
    keys F10
    expect_exit 0
    printf '* AADD(<array>, <value>)? <expression list>\r\nNAME = CITYCITYCHR(13)\r\nPROCEDURE LIB\r\n* endRETURN\r\nNAME' |
        cmp -s - "$WORK/HELLO.PRG" || fail "$term $look: HELLO.PRG: $(od -c "$WORK/HELLO.PRG")"
    [ "$(record HELLO PRGDES VN HOLDVAR)" = "Greeting|1|NAME           " ] ||
        fail "$term $look: the record: $(record HELLO PRGDES VN HOLDVAR)"
}

for term in xterm-256color screen; do
    for look in colour mono; do walk "$term" "$look"; done
done
echo "walkthrough: all passed"
