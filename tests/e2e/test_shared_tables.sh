#!/usr/bin/env bash
# Programs sharing tables: four at once adding to one counter under RLOCK(),
# four at once appending to an indexed table; the other dBASE reader reads
# what they leave (memos kept under 511 bytes: that reader looks for the
# two end marks inside one block, and a 511-byte text puts them in two). Then NETERR(), "lock required" and PACK while shared.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
cd "$WORK"

cat > SETUP.PRG <<'PRG'
DBCREATE("COUNTER", {{"N", "N", 10, 0}})
USE COUNTER
APPEND BLANK
REPLACE N WITH 0
DBCREATE("PEOPLE", {{"NAME", "C", 12, 0}, {"NOTE", "M", 10, 0}})
USE PEOPLE
INDEX ON NAME TO PEOPLE
USE
PRG
"$velkan" --run SETUP || fail "setup"

cat > ADDONE.PRG <<'PRG'
USE COUNTER SHARED
IF NETERR()
   ? "neterr"
   QUIT
ENDIF
FOR i = 1 TO 250
   DO WHILE .NOT. RLOCK()
   ENDDO
   REPLACE N WITH N + 1
   UNLOCK
NEXT
PRG
cat > ADDPEOPLE.PRG <<'PRG'
PARAMETERS cWho
USE PEOPLE SHARED INDEX PEOPLE
FOR i = 1 TO 100
   APPEND BLANK
   IF NETERR()
      ? "append refused"
      QUIT
   ENDIF
   REPLACE NAME WITH cWho + LTRIM(STR(i))
   REPLACE NOTE WITH REPLICATE(cWho, i * 5)
   UNLOCK
NEXT
PRG

pids=()
for who in A B C D; do
    "$velkan" --run ADDONE > "one_$who.out" 2>&1 &
    pids+=($!)
    "$velkan" --run ADDPEOPLE "$who" > "people_$who.out" 2>&1 &
    pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || fail "a sharing program ended with $?: $(cat one_*.out people_*.out)"; done
for f in one_*.out people_*.out; do [ ! -s "$f" ] || fail "$f: $(cat "$f")"; done

cat > CHECK.PRG <<'PRG'
USE COUNTER
? N
USE PEOPLE INDEX PEOPLE
? LASTREC()
nFound = 0
aWho = {"A", "B", "C", "D"}
FOR w = 1 TO 4
   cWho = aWho[w]
   FOR i = 1 TO 100
      SEEK cWho + LTRIM(STR(i))
      IF FOUND() .AND. TRIM(NAME) == cWho + LTRIM(STR(i)) .AND. NOTE == REPLICATE(cWho, i * 5)
         nFound = nFound + 1
      ENDIF
   NEXT
NEXT
? nFound
PRG
out=$("$velkan" --run CHECK) || fail "check ended with $?"
[ "$out" = $'      1000\n       400\n       400' ] || fail "after the sharing programs: $out"

out=$(perl -MXBase -e '
    my $c = XBase->new("COUNTER.DBF") or die XBase->errstr;
    my ($del, $n) = $c->get_record(0, "N");
    my $t = XBase->new("PEOPLE.DBF") or die XBase->errstr;
    my %names;
    for my $i (0 .. $t->last_record) {
        my ($d, $name, $note) = $t->get_record($i, "NAME", "NOTE");
        $names{$name} = 1 if length($note) == 5 * substr($name, 1);
    }
    print $n, " ", $t->last_record + 1, " ", scalar(keys %names), "\n";') || fail "DBD::XBase could not read the tables"
[ "$out" = "1000 400 400" ] || fail "DBD::XBase reads: $out"

# One program holds COUNTER for itself: a shared open sees NETERR() and goes on.
cat > HOLD.PRG <<'PRG'
USE COUNTER EXCLUSIVE
MEMOWRIT("HELD.TXT", "held")
DO WHILE .NOT. FILE("DONE.TXT")
   INKEY(0.05)
ENDDO
PRG
"$velkan" --run HOLD < /dev/null > /dev/null 2>&1 &
holder=$!
until_true test -f HELD.TXT || fail "the holding program did not start"
cat > TRY.PRG <<'PRG'
USE COUNTER SHARED
? NETERR(), USED()
? "went on"
PRG
out=$("$velkan" --run TRY) || fail "TRY ended with $?"
[ "$out" = $'.T. .F.\nwent on' ] || fail "a shared open of a held table: $out"
touch DONE.TXT
wait "$holder" || fail "the holding program ended with $?"

cat > UNLOCKED.PRG <<'PRG'
USE COUNTER SHARED
REPLACE N WITH 5
PRG
set +e
"$velkan" --run UNLOCKED > out.txt 2> err.txt; status=$?
set -e
[ "$status" = 1 ] || fail "an unlocked REPLACE ended with $status"
grep -q 'UNLOCKED.PRG:2: lock required' err.txt || fail "unlocked REPLACE: $(cat err.txt)"

cat > PACKIT.PRG <<'PRG'
USE COUNTER SHARED
PACK
PRG
set +e
"$velkan" --run PACKIT > out.txt 2> err.txt; status=$?
set -e
[ "$status" = 1 ] || fail "PACK of a shared table ended with $status"
grep -q 'PACKIT.PRG:2: exclusive use required' err.txt || fail "shared PACK: $(cat err.txt)"
out=$("$velkan" --run CHECK | head -1)
[ "$out" = "      1000" ] || fail "the counter after the refused changes: $out"
echo "shared tables: all passed"
