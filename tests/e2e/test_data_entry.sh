#!/usr/bin/env bash
# A data-entry program as a user writes it, run with velkan --run in a real
# terminal: a MENU TO menu, a form of @ ... GETs with a PICTURE, a VALID, a
# RANGE and a WHEN, an ACHOICE list, and the records saved to a table.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

cat > "$WORK/CONTACT.PRG" <<'PRG'
* Contacts: add people to a table, with their city picked from a list.
IF !FILE("CONTACTS.DBF")
   DBCREATE("CONTACTS", {{"NAME", "C", 20, 0}, {"CITY", "C", 12, 0}, ;
                         {"AGE", "N", 3, 0}, {"VIP", "L", 1, 0}})
ENDIF
USE CONTACTS
aCities := {"Bergen", "Molde", "Oslo"}
SET MESSAGE TO 23
DO WHILE .T.
   CLEAR
   @ 0, 0 TO 2, 30 DOUBLE
   @ 1, 2 SAY "CONTACTS (" + LTRIM(STR(LASTREC())) + ")"
   @ 4, 2 PROMPT "Add"  MESSAGE "Add a contact"
   @ 4, 10 PROMPT "Quit" MESSAGE "Leave the program"
   nChoice := 1
   MENU TO nChoice
   IF nChoice != 1
      EXIT
   ENDIF
   cName := SPACE(20)
   nAge := 0
   lVip := .F.
   @ 6, 2 SAY "Name:" GET cName PICTURE "@!" VALID !EMPTY(cName)
   @ 7, 2 SAY "Age: " GET nAge PICTURE "999" RANGE 1, 120
   @ 8, 2 SAY "VIP: " GET lVip PICTURE "Y" WHEN nAge >= 18
   READ
   IF LASTKEY() == 27
      LOOP
   ENDIF
   @ 10, 2 SAY "City:"
   nCity := ACHOICE(11, 2, 13, 14, aCities)
   APPEND BLANK
   REPLACE NAME WITH cName, AGE WITH nAge, VIP WITH lVip
   REPLACE CITY WITH IIF(nCity > 0, aCities[nCity], "")
   @ 20, 2 SAY "Saved record " + LTRIM(STR(RECNO())) + ". Press a key."
   INKEY(0)
ENDDO
CLOSE ALL
PRG

start_velkan --run CONTACT.PRG
wait_for "CONTACTS \(0\)"
wait_row 23 "Add a contact"
keys Right
wait_row 23 "Leave the program"
keys Left Enter
wait_for "Name:"
# An empty name is refused by the VALID: Enter stays in the field.
keys Enter
sleep 0.3
screen | grep -q "Age:" || fail "the form shows its three fields"
keys a n n
wait_row 6 "Name: ANN"
keys Enter
# 200 is outside the RANGE: the field keeps the cursor and says why.
keys 2 0 0
wait_row 0 "Range: +1 - +120"
keys Home C-y 3 4 Enter
keys y
wait_for "City:"
wait_for "Bergen"
keys Down Down Enter
wait_for "Saved record 1"
keys Space
wait_for "CONTACTS \(1\)"

# A child: the VIP field's WHEN does not hold, so READ ends after the age.
keys Enter
wait_for "Name:"
keys t i m Enter 9 Enter
wait_for "City:"
keys Enter
wait_for "Saved record 2"
keys Space
wait_for "CONTACTS \(2\)"
keys Right Enter
expect_exit 0

out=$(cd "$WORK" && perl -MXBase -e '
    my $t = XBase->new("CONTACTS.DBF") or die XBase->errstr;
    for my $i (0 .. $t->last_record) {
        my ($del, @v) = $t->get_record($i, "NAME", "CITY", "AGE", "VIP");
        print join("|", @v), "\n";
    }')
expected="ANN|Oslo|34|1
TIM|Bergen|9|0"
[ "$out" = "$expected" ] || { echo "FAIL: stored records"; echo "$out"; exit 1; }
echo "data entry: all passed"
