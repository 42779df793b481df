#!/usr/bin/env bash
# The address book of examples/ as a newcomer uses it: add two addresses
# through the form, find one, change it in the browser, delete the other,
# print the list to ADDRESS.TXT, and leave.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
cp "$(dirname "$0")/../../examples/addrbook/ADDRBOOK.PRG" "$WORK/"

start_velkan --run ADDRBOOK
wait_for "ADDRESS BOOK"
wait_for "0 addresses"
wait_for "Type a new address into the form"

add() {  # name street city phone
    keys Enter
    wait_for "New address"
    keys "$1" Enter "$2" Enter "$3" Enter "$4" Enter Enter
    wait_for "[0-9] address(es)? "
}
add "Ola Nordmann" "Storgata 1" "oslo" "22334455"
wait_for " 1 address "
add "Kari Berg" "Bryggen 5" "bergen" "55112233"
wait_for "2 addresses"

# Find: the form of the one found.
keys Down Down Enter
wait_for "Name begins with"
keys k a Enter
wait_for "Change the address"
screen | grep -q "Name:     Kari Berg" || fail "the form shows the address found"
keys Escape
wait_gone "Change the address"

# Browse: headings, the rows in name order; Enter changes the city.
keys Down Enter
wait_for "NAME +│ CITY"
screen | grep -Eq "Kari Berg +│ BERGEN" || fail "the browser's first row is Kari Berg"
keys Down Enter
wait_for "Change the address"
keys Down Down C-y t r o m s o Enter Enter Enter
wait_for "Ola Nordmann +│ TROMSO"
# Del deletes Kari after asking.
keys Up DC
wait_for "Delete Kari Berg\?"
keys Enter
wait_gone "Kari Berg"
keys Escape
wait_for " 1 address "

# Print.
keys Down Down Down Enter
wait_for "The addresses are in ADDRESS.TXT"
keys Enter
keys Down Down Down Down Enter
expect_exit 0
# Each ? starts a new line, so the list begins with a line end.
printf '\r\nADDRESS BOOK\r\n\r\nOla Nordmann, 2233 44 55\r\n   Storgata 1, TROMSO\r\n' > "$E2E_ROOT/expected.txt"
cmp -s "$E2E_ROOT/expected.txt" "$WORK/ADDRESS.TXT" || { echo "FAIL: ADDRESS.TXT"; cat -A "$WORK/ADDRESS.TXT"; exit 1; }
echo "address book: all passed"
