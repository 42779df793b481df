#!/usr/bin/env bash
# Marking, copying, pasting and writing blocks in a real terminal, each case
# from a fresh data directory: what the screen shows and what is stored.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

marker=$'\xe2\x96\x90'  # character 222 as the screen shows it

# Opens a new program holding the lines aaaa to eeee, cursor on line 1.
five_lines() {
    fresh_data
    open_new_program foo
    keys C-y aaaa Enter bbbb Enter cccc Enter dddd Enter eeee
    wait_row 6 "^.eeee "
    keys C-PageUp
    wait_row 23 "<Line: 1   Col: 0  >"
}

# Alt-M before line 3's third character and line 5's fourth; F8 copies
# the block and removes both markers; Alt-P types it at the cursor.
five_lines
keys Down Down Right Right M-m
wait_row 4 "^.cc${marker}cc "
keys Down Down M-m
wait_row 6 "^.eee${marker}e "
keys F8
wait_row 6 "^.eeee "
wait_row 4 "^.cccc "
[ "$(record FOO PRG | tr -d '\r')" = "$(printf 'aaaa\nbbbb\ncccc\ndddd\neeee')" ] ||
    fail "the stored text without markers: $(record FOO PRG | od -c)"
# One character further on: the marker stood before the cursor on its line.
[ "$(text_at 23 57 20)" = "<Line: 5   Col: 4  >" ] || fail "the restart position: $(text_at 23 57 20)"
keys C-PageUp M-p
wait_row 4 "^.eeeaaaa "
[ "$(row 2)" = "│cc$(printf ' %.0s' $(seq 1 75))│▒" ] || fail "the clipboard's first line at the cursor: $(row 2)"
wait_row 3 "^.dddd "
keys F10
expect_exit 0
printf 'cc\r\ndddd\r\neeeaaaa\r\nbbbb\r\ncccc\r\ndddd\r\neeee\x1a' | cmp - "$WORK/FOO.PRG" ||
    fail "FOO.PRG: $(od -c "$WORK/FOO.PRG")"

# Alt-M in overwrite mode puts the marker in without replacing a character
# and leaves the editor in overwrite mode.
five_lines
keys Right Insert
wait_row 23 "<Overwrite>"
keys M-m
wait_row 2 "^.a${marker}aaa "
[ "$(text_at 23 34 11)" = "<Overwrite>" ] || fail "the indicator after the marker"
keys X
wait_row 2 "^.a${marker}Xaa "

# Three markers: the block lies between the first two, all three go. The
# marker key replaces keys typed ahead, so each is waited for.
five_lines
keys M-m
wait_row 2 "^.${marker}aaaa "
keys Right M-m
wait_row 2 "^.${marker}a${marker}aaa "
keys Down M-m
wait_row 3 "^.bbb${marker}b "
keys F8
wait_row 3 "^.bbbb "
wait_row 2 "^.aaaa "
keys C-PageUp Down Down M-p
wait_row 4 "^.acccc "
[ "$(record FOO PRG | tr -d '\r' | grep -c "$(printf '\xde')")" = 0 ] || fail "markers left in the record"

# Alt-F8 writes the block to a file; for an existing file the question,
# answered N, writes nothing.
five_lines
keys M-m
wait_row 2 "^.${marker}aaaa "
keys Down End M-m
wait_row 3 "^.bbbb${marker} "
keys M-F8
wait_for "WRITE MARKED TEXT TO FILE"
wait_for "Enter Drive/Path/Filename"
keys "BLOCK.TXT" Enter
wait_gone "WRITE MARKED TEXT"
printf 'aaaa\r\nbbbb\x1a' | cmp - "$WORK/BLOCK.TXT" || fail "BLOCK.TXT: $(od -c "$WORK/BLOCK.TXT")"
wait_row 3 "^.bbbb "
keys C-PageUp M-m
wait_row 2 "^.${marker}aaaa "
keys Right M-m
wait_row 2 "^.${marker}a${marker}aaa "
keys M-F8
wait_for "Enter Drive/Path/Filename"
keys "BLOCK.TXT" Enter
wait_for "BLOCK.TXT already exists.  OVERWRITE\? \(Y/N\) Y"
keys N
wait_gone "WRITE MARKED TEXT"
printf 'aaaa\r\nbbbb\x1a' | cmp - "$WORK/BLOCK.TXT" || fail "N left BLOCK.TXT as it was"
wait_row 2 "^.aaaa "
keys F10
expect_exit 0
[ "$(record FOO PRG | tr -d '\r')" = "$(printf 'aaaa\nbbbb\ncccc\ndddd\neeee')" ] || fail "the markers are gone"
echo "editor block keys: all passed"
