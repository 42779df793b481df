// Programs over tables: they build, index, search, change and report a
// table; their output is checked, and the files they leave are read back
// by independent dBASE readers (Perl's XBase module, dbview).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "formats/ntx.h"
#include "formats/numtext.h"
#include "table_programs.h"

namespace vk::test {
namespace {

// Expects PEOPLE.TXT in the test's directory and leaves five records, four from the file and Eve
// as the fifth. BYNAME is in control and BYCITY is open beside it, so later changes must keep both
// up to date. The last line prints 5, 1 and the second index's key, which is why the expected
// outputs begin with that line.
const char* const kBuild = R"(
* A contacts table with a memo, filled from a text file and by hand.
s := {{"NAME", "C", 12, 0}, {"CITY", "C", 8, 0}, {"AGE", "N", 3, 0}, {"JOINED", "D", 8, 0}, {"VIP", "L", 1, 0}, {"NOTE", "M", 10, 0}}
DBCREATE("CONTACTS", s)
USE CONTACTS
APPEND FROM PEOPLE.TXT DELIMITED
APPEND BLANK
REPLACE NAME WITH "Eve", CITY WITH "Bergen", AGE WITH 52, VIP WITH .T., NOTE WITH "calls on Fridays"
REPLACE JOINED WITH CTOD("03/15/2024")
INDEX ON UPPER(NAME) TO BYNAME
INDEX ON CITY + NAME TO BYCITY UNIQUE
SET INDEX TO BYNAME, BYCITY
? LASTREC(), INDEXORD(), INDEXKEY(2)
)";

TEST_F(TablePrograms, BuildIndexSearchChangeAndReport) {
    // The columns follow the table's fields, with dates as year, month and day. The memo has no
    // column, so these four records start with an empty note.
    write_file("PEOPLE.TXT", "\"ann\",\"Oslo\",34,20200101,F\r\n\"Bob\",\"Bergen\",25,20210202,F\r\n"
                             "\"cid\",\"Oslo\",41,20190303,T\r\n\"Dee\",\"Molde\",19,20220404,F\r\n");
    // The replacement with FOR .F. must change nothing, so the names keep their mixed case while
    // BYNAME orders them by UPPER(NAME). Adding 1 to the Oslo ages makes 34 and 41 into 35 and 42.
    // Dee is then deleted and packed away, which moves Eve from record 5 to record 4.
    std::string out = run(std::string(kBuild) + R"(
SEEK "CID"
? FOUND(), TRIM(NAME), AGE
LOCATE FOR CITY = "Bergen"
? FOUND(), TRIM(NAME)
CONTINUE
? FOUND(), TRIM(NAME)
CONTINUE
? FOUND(), EOF()
COUNT FOR AGE > 30 TO older
SUM AGE, AGE * 2 TO total, twice FOR CITY = "Oslo"
AVERAGE AGE TO mean
? older, total, twice, mean
REPLACE ALL NAME WITH PROPER(NAME) FOR .F.
REPLACE ALL AGE WITH AGE + 1 FOR CITY = "Oslo"
GO TOP
LIST NAME, AGE OFF
SET ORDER TO 2
LIST NAME OFF
SET ORDER TO 1
SEEK "DEE"
DELETE
SET DELETED ON
COUNT TO live
SET DELETED OFF
? live, DELETED()
PACK
? LASTREC(), RECCOUNT()
DISPLAY ALL NAME, CITY FOR VIP
)");
    // The figures can be followed from the data: three ages are over 30, the Oslo ages 34 and 41
    // add up to 75, their doubles to 150, and the mean is 171 / 5 = 34.20. Under SET DELETED ON
    // the count is 4, and it ends past the last record, so DELETED() gives .F. and not Dee's mark.
    EXPECT_EQ(out,
              "         5          1 CITY + NAME\n"
              ".T. cid  41\n"
              ".T. Bob\n"
              ".T. Eve\n"
              ".F. .T.\n"
              "         3         75        150      34.20\n"
              "ann           35\n"
              "Bob           25\n"
              "cid           42\n"
              "Dee           19\n"
              "Eve           52\n"
              "Bob\nEve\nDee\nann\ncid\n"
              "         4 .F.\n"
              "         4          4\n"
              "      3  cid          Oslo\n"
              "      4  Eve          Bergen\n");
    // The program's own output has been checked by now, so a machine without the module skips just
    // the second reader.
    if (!have_perl_xbase()) GTEST_SKIP() << "Perl XBase module not installed";
    // XBase counts records from 0, so Eve, record 4 to the program, is read at 3. The first value
    // is the deletion mark, and logical fields come back as 1 or 0.
    EXPECT_EQ(perl(R"(
my $t = XBase->new("CONTACTS.DBF") or die XBase->errstr;
for my $i (0 .. $t->last_record) {
    my ($del, $name, $city, $age, $joined, $vip, $note) = $t->get_record($i, "NAME", "CITY", "AGE", "JOINED", "VIP", "NOTE");
    print join("|", $del, $name, $city, $age, $joined, $vip, $note // ""), "\n";
}
)"),
              "0|ann|Oslo|35|20200101|0|\n"
              "0|Bob|Bergen|25|20210202|0|\n"
              "0|cid|Oslo|42|20190303|1|\n"
              "0|Eve|Bergen|52|20240315|1|calls on Fridays\n");
    // The index files, as another program's index reader would walk them:
    // every key of the pages in order.
    EXPECT_EQ(perl(R"(
use XBase::Index;
for my $f ("BYNAME.NTX", "BYCITY.NTX") {
    my $ix = XBase::Index->new($f, type => "C") or die XBase::Index->errstr;
    $ix->prepare_select;
    my @keys;
    while (my ($key, $rec) = $ix->fetch) { $key =~ s/ +$//; push @keys, "$key:$rec"; }
    print "$f @keys\n";
}
)"),
              "BYNAME.NTX ANN:1 BOB:2 CID:3 EVE:4\n"
              "BYCITY.NTX Bergen  Bob:2 Bergen  Eve:4 Oslo    ann:1 Oslo    cid:3\n");
}

TEST_F(TablePrograms, CopySortTotalJoinAndUpdateMakeTablesOthersRead) {
    write_file("PEOPLE.TXT", "\"ann\",\"Oslo\",34,20200101,F\r\n\"Bob\",\"Bergen\",25,20210202,F\r\n"
                             "\"cid\",\"Oslo\",41,20190303,T\r\n\"Dee\",\"Molde\",19,20220404,F\r\n");
    // TOTAL adds up neighbouring records with the same key, so the table is first indexed on CITY:
    // Bergen gives 25 + 52 = 77 and Oslo 34 + 41 = 75. TOWNS is made twice, first from the
    // extended structure to show that its 6 fields come through, then with the two fields the join
    // needs. Molde has no town record, so Dee is missing from PAIRS and keeps her age in the
    // update.
    std::string out = run(std::string(kBuild) + R"(
SET INDEX TO
COPY TO OSLO FIELDS NAME, AGE FOR CITY = "Oslo"
GO TOP
COPY TO PEOPLE2.TXT SDF NEXT 2
GO TOP
SORT TO BYAGE ON AGE /D
INDEX ON CITY TO CITY
TOTAL ON CITY TO CITYSUM FIELDS AGE
COPY STRUCTURE EXTENDED TO STRU
SELECT 2
USE CITYSUM
LIST CITY, AGE OFF
SELECT 3
CREATE TOWNS FROM STRU
? ALIAS(), FCOUNT()
USE
s := {{"CITY", "C", 8, 0}, {"POP", "N", 7, 0}}
DBCREATE("TOWNS", s)
USE TOWNS ALIAS T
APPEND BLANK
REPLACE CITY WITH "Oslo", POP WITH 700
APPEND BLANK
REPLACE CITY WITH "Bergen", POP WITH 285
SELECT CONTACTS
SET INDEX TO
JOIN WITH T TO PAIRS FOR CITY = T->CITY FIELDS NAME, T->POP
UPDATE ON CITY FROM T REPLACE AGE WITH T->POP RANDOM
SELECT 4
USE PAIRS
LIST OFF
)");
    EXPECT_EQ(out,
              "         5          1 CITY + NAME\n"
              "Bergen    77\n"
              "Molde     19\n"
              "Oslo      75\n"
              "TOWNS          6\n"
              "NAME             POP\n"
              "ann              700\n"
              "Bob              285\n"
              "cid              700\n"
              "Eve              285\n");
    // SDF lines have fixed columns as wide as the fields: 12, 8, 3, 8 and 1 characters. The memo
    // is left out, and the file ends with the byte 0x1A.
    EXPECT_EQ(read_file("PEOPLE2.TXT"), "ann         Oslo     3420200101F\r\nBob         Bergen   2520210202F\r\n\x1a");
    if (!have_perl_xbase()) GTEST_SKIP() << "Perl XBase module not installed";
    // OSLO was copied with two fields, so the script asks it for fewer. CITYSUM keeps the name
    // from the first record of each group, Bob for Bergen and ann for Oslo. BYAGE still shows the
    // old ages because it was written before the UPDATE.
    EXPECT_EQ(perl(R"(
for my $f ("OSLO", "BYAGE", "CITYSUM", "CONTACTS") {
    my $t = XBase->new("$f.DBF") or die XBase->errstr;
    my @rows;
    for my $i (0 .. $t->last_record) {
        my ($del, @v) = $t->get_record($i, $f eq "OSLO" ? ("NAME", "AGE") : ("NAME", "CITY", "AGE"));
        push @rows, join(",", @v);
    }
    print "$f: ", join(" ", @rows), "\n";
}
)"),
              "OSLO: ann,34 cid,41\n"
              "BYAGE: Eve,Bergen,52 cid,Oslo,41 ann,Oslo,34 Bob,Bergen,25 Dee,Molde,19\n"
              "CITYSUM: Bob,Bergen,77 Dee,Molde,19 ann,Oslo,75\n"
              "CONTACTS: ann,Oslo,700 Bob,Bergen,285 cid,Oslo,700 Dee,Molde,19 Eve,Bergen,285\n");
}

TEST_F(TablePrograms, ATableWrittenByAnotherProgramOpensAndAnErrorNamesTheLine) {
    // An if and not a skip: the second half, about the missing table, needs no Perl and has to run
    // either way.
    if (have_perl_xbase()) {
        perl(R"(
my $t = XBase->create("name" => "theirs.dbf", "field_names" => ["ITEM", "QTY"], "field_types" => ["C", "N"],
                      "field_lengths" => [6, 4], "field_decimals" => [0, 0]) or die XBase->errstr;
$t->set_record(0, "bolt", 12);
$t->set_record(1, "nut", 30);
$t->close;
)");
        // 12 + 30 gives 42, and GO BOTTOM stands on the second record, "nut".
        EXPECT_EQ(run("USE theirs\nSUM QTY TO n\nGO BOTTOM\n? n, TRIM(ITEM)\n"), "        42 nut\n");
    }
    write_file("MAIN.PRG", "USE nosuch\n");
    std::string out;
    // The sink that run sets writes to a string local to run, so one with a string of its own is
    // set before the runtime is used directly. The program is started here and not through run
    // because run returns the output alone, and this test needs the line and the message.
    t.rt().console().set_sink([&](std::string_view s) { out += s; });
    lang::RunResult r = lang::run_program(t.rt(), dir.file("MAIN.PRG"), {});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.line, 1);
    EXPECT_NE(r.message.find("open error"), std::string::npos) << r.message;
}

TEST_F(TablePrograms, ATableMadeByAProgramReadsInDbview) {
    if (!have_dbview()) GTEST_SKIP() << "dbview is not installed (apt-get install dbview)";
    // Each record covers a different case: a full one, one with its date and memo left empty, and
    // a deleted one whose memo is longer than a 512-byte block.
    run(R"(
s := {{"NAME", "C", 10, 0}, {"AMOUNT", "N", 8, 2}, {"BORN", "D", 8, 0}, {"OK", "L", 1, 0}, {"NOTE", "M", 10, 0}}
DBCREATE("PEOPLE", s)
USE PEOPLE
APPEND BLANK
REPLACE NAME WITH "Ann", AMOUNT WITH 12.5, BORN WITH CTOD("03/15/1990"), OK WITH .T., NOTE WITH "first note"
APPEND BLANK
REPLACE NAME WITH "Bob", AMOUNT WITH -3, OK WITH .F.
APPEND BLANK
REPLACE NAME WITH "Cid", AMOUNT WITH 1000.25, BORN WITH CTOD("12/31/2001"), OK WITH .T.
REPLACE NOTE WITH REPLICATE("x", 600)
DELETE
)");
    // The first column is the deletion mark, "*" for Cid. The last is the memo's block number,
    // empty for Bob, who has no note.
    EXPECT_EQ(output_of("dbview -D -b -t -d'|' PEOPLE.DBF 2>&1"),
              " |Ann|12.50|19900315|T|1|\n"
              " |Bob|-3.00||F||\n"
              "*|Cid|1000.25|20011231|T|2|\n");
    // The lengths follow from the dBASE layout. The header is 32 bytes, 32 more for each of the 5
    // fields and one end byte, 193 in all. A record is the deletion mark and the field widths: 1 +
    // 10 + 8 + 8 + 1 + 10 = 38. Version 131 is 0x83, a table with a memo file.
    EXPECT_EQ(output_of("dbview -e -i -o PEOPLE.DBF 2>&1 | grep -v 'Last update'"),
              "File version  : 131\n"
              "Number of recs: 3\n"
              "Header length : 193\n"
              "Record length : 38\n"
              "Field Name\tType\tLength\tDecimal Pos\n"
              "Name      \t  C\t   10\t    0\n"
              "Amount    \t  N\t    8\t    2\n"
              "Born      \t  D\t    8\t    0\n"
              "Ok        \t  L\t    1\t    0\n"
              "Note      \t  M\t   10\t    0\n");
    // dbview shows a memo as its block number: the texts stand there in the memo file.
    const std::string memo = read_file(dir.file("PEOPLE.DBT"));
    // Block n starts at byte n * 512, so block 1 is at 512 and block 2 at 1024. Two 0x1A bytes end
    // each text, which makes 12 bytes for "first note" and 602 for the long one.
    EXPECT_EQ(memo.substr(512, 12), "first note\x1a\x1a");
    EXPECT_EQ(memo.substr(1024, 602), std::string(600, 'x') + "\x1a\x1a");
}

// REPLACE ALL and DELETE ALL write the records they change in runs; the
// files they leave are the ones a record-by-record loop leaves, and the
// open indexes follow every key they change.
TEST_F(TablePrograms, ChangingEveryRecordLeavesTheFilesALoopLeaves) {
    // Items run from I999 down to I700, so the order by ITEM is the reverse of the record order,
    // and QTY goes round 0 to 6. SET ORDER TO 0 walks the records by number while both indexes
    // stay open: the changes alter the very keys the indexes hold, and a walk by key could meet a
    // moved record again or miss it.
    const std::string make = R"(
DBCREATE("STOCK", {{"ITEM", "C", 10, 0}, {"QTY", "N", 5, 0}, {"NOTE", "M", 10, 0}})
USE STOCK
FOR i := 1 TO 300
   APPEND BLANK
   REPLACE ITEM WITH "I" + STR(1000 - i, 3), QTY WITH i % 7, NOTE WITH IIF(i % 3 = 0, "note " + STR(i), "")
NEXT
INDEX ON QTY TO BYQTY
INDEX ON ITEM TO BYITEM
SET INDEX TO BYITEM, BYQTY
SET ORDER TO 0
)";
    // Both versions make three passes in the same order. The order matters: the notes depend on
    // QTY before it is doubled, and the deletion picks the records whose doubled QTY is 4.
    const std::string changes[] = {
        // The whole table in one command each.
        R"(
REPLACE ALL ITEM WITH "J" + SUBSTR(ITEM, 2), NOTE WITH IIF(QTY = 2, "", IIF(QTY = 3, NOTE + " and more", NOTE)) FOR QTY > 1
REPLACE ALL QTY WITH QTY * 2
DELETE ALL FOR QTY = 4
)",
        // The same, one record at a time.
        R"(
GO TOP
DO WHILE !EOF()
   IF QTY > 1
      REPLACE ITEM WITH "J" + SUBSTR(ITEM, 2), NOTE WITH IIF(QTY = 2, "", IIF(QTY = 3, NOTE + " and more", NOTE))
   ENDIF
   SKIP
ENDDO
GO TOP
DO WHILE !EOF()
   REPLACE QTY WITH QTY * 2
   SKIP
ENDDO
GO TOP
DO WHILE !EOF()
   IF QTY = 4
      DELETE
   ENDIF
   SKIP
ENDDO
)"};
    // Record 3 had I997 with quantity 3, so it is found as J997 with 6. Record 7 had quantity 0
    // and keeps I993. Quantity 12 comes from remainder 6 and quantity 4 from remainder 2, and each
    // of these occurs 43 times in 1 to 300.
    const std::string report = R"(
SET ORDER TO 1
SEEK "J997"
? FOUND(), RECNO(), QTY, DELETED()
SEEK "I993"
? FOUND(), RECNO()
SET ORDER TO 2
SEEK 12
n := 0
DO WHILE !EOF() .AND. QTY = 12
   n := n + 1
   SKIP
ENDDO
? n
COUNT FOR DELETED() TO gone
? gone
)";
    const char* files[] = {"STOCK.DBF", "STOCK.DBT", "BYITEM.NTX", "BYQTY.NTX"};
    std::string left[2][4], out[2];
    // The second run makes the same files anew, so the first run's are read into memory before it
    // starts. By then run has closed the tables.
    for (int k = 0; k < 2; ++k) {
        out[k] = run(make + changes[k] + report);
        out[k].erase(0, out[k].find_first_not_of('\n'));  // the console goes on from the first program's last line
        for (int f = 0; f < 4; ++f) left[k][f] = read_file(files[f]);
    }
    EXPECT_EQ(out[0], ".T.          3     6 .F.\n.T.          7\n        43\n        43\n");
    EXPECT_EQ(out[0], out[1]);
    // Compared inside EXPECT_TRUE so that a difference prints the file's name and not the contents
    // of two binary files.
    for (int f = 0; f < 4; ++f) EXPECT_TRUE(left[0][f] == left[1][f]) << files[f] << " differs from the loop's";
    if (!have_perl_xbase()) GTEST_SKIP() << "Perl XBase module not installed";
    // Record 3 is read at 2. The walk then checks that the index holds 300 keys, in rising order,
    // and that each one matches the ITEM of the record it points to.
    EXPECT_EQ(perl(R"(
use XBase::Index;
my $t = XBase->new("STOCK.DBF") or die XBase->errstr;
my ($del, $item, $qty, $note) = $t->get_record(2, "ITEM", "QTY", "NOTE");
print "$item $qty $note\n";
my $ix = XBase::Index->new("BYITEM.NTX", type => "C") or die XBase::Index->errstr;
$ix->prepare_select;
my ($n, $last, $sorted) = (0, "", 1);
while (my ($key, $rec) = $ix->fetch) {
    my ($d, $it) = $t->get_record($rec - 1, "ITEM");
    s/ +$// for $key, $it;
    $sorted = 0 if $key lt $last or $key ne $it;
    ($last, $n) = ($key, $n + 1);
}
print "$n $sorted\n";
)"),
              "J997 6 note          3 and more\n300 1\n");
}

TEST_F(TablePrograms, WalksOverAnIndexWhoseKeysChangedWhileItWasClosedEnd) {
    // USE T without an index closes TK, so changing record 20 leaves its old entry "   20" behind
    // while the record itself now says "    1". A walk that found its place again by the record's
    // present key would be thrown back to the start at that entry and go round without end.
    const std::string make = R"(
DBCREATE("T", {{"K", "C", 5, 0}, {"N", "N", 3, 0}})
USE T
FOR i := 1 TO 30
   APPEND BLANK
   REPLACE K WITH STR(i, 5)
NEXT
INDEX ON K TO TK
USE T
GO 20
REPLACE K WITH "    1"
USE T INDEX TK
)";
    // Each call builds the table and its stale index again, so no check depends on what an earlier
    // one changed. The line break left from the previous program's output is cut off.
    auto lines = [&](const std::string& program, int status = 0) {
        std::string out = run(make + program, status);
        return out.erase(0, out.find_first_not_of('\n'));
    };
    EXPECT_EQ(lines("COUNT TO cnt\n? cnt\n"), "        30\n");
    // N is not part of the key, so the stale entry does no harm here, and 30 records of 7 add up
    // to 210.
    EXPECT_EQ(lines("REPLACE ALL N WITH 7\nSUM N TO s\n? s\n"), "       210\n");
    std::string listed = lines("LIST K OFF\n");
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 30) << listed;

    // A key changed through the stale entry would leave a second entry.
    write_file("MAIN.PRG", make + "GO 20\nREPLACE K WITH 'x'\n");
    // Run directly to get at the message, so the tables have to be closed by hand as run would do.
    // The key to be replaced, "    1" for record 20, is not in the index, and the program must
    // stop with an error.
    lang::RunResult r = lang::run_program(t.rt(), dir.file("MAIN.PRG"), {});
    t.rt().areas().close_all();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.message.find("index file corrupted"), std::string::npos) << r.message;
}

// The fields of one REPLACE are written as one record, yet each value sees
// the fields named before it, as the statement reads.
TEST_F(TablePrograms, OneReplaceOfSeveralFieldsWritesTheRecordOnce) {
    // B is worked out from the new A, 1 + 1 = 2, and the memo from the new B. Opening the table
    // again before the second line shows that the values reached the file and not just the record
    // in memory.
    std::string out = run(R"(
DBCREATE("T", {{"A", "N", 3, 0}, {"B", "N", 3, 0}, {"M", "M", 10, 0}})
USE T
APPEND BLANK
REPLACE A WITH 1, B WITH A + 1, M WITH STR(B, 3)
? A, B, M
USE T
? A, B, M
)");
    EXPECT_EQ(out.erase(0, out.find_first_not_of('\n')), "  1   2   2\n  1   2   2\n");
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

TEST_F(TablePrograms, SortTakesItsClausesInEitherOrder) {
    // The names d, a, c, b get the ages 10 to 40. FOR AGE > 10 drops d, and the descending sort
    // leaves c, b, a.
    std::string out = run(R"(
DBCREATE("P", {{"NAME", "C", 6, 0}, {"AGE", "N", 3, 0}})
USE P
FOR i := 1 TO 4
  APPEND BLANK
  REPLACE NAME WITH SUBSTR("dacb", i, 1), AGE WITH i * 10
NEXT
SORT ON NAME /D TO BYNAME FOR AGE > 10
SORT TO BYAGE ON AGE /D
USE BYNAME
LIST NAME OFF
USE BYAGE
LIST AGE OFF
)");
    EXPECT_EQ(out, "c\nb\na\n 40\n 30\n 20\n 10\n");
    if (!have_perl_xbase()) GTEST_SKIP() << "Perl XBase module not installed";
    EXPECT_EQ(perl(R"(
my $t = XBase->new("BYNAME.DBF") or die XBase->errstr;
print join(",", map { ($t->get_record($_, "NAME"))[1] } 0 .. $t->last_record), "\n";
)"),
              "c,b,a\n");
}

// The character after DELIMITED WITH, bare or in quotes, and clauses after it.
TEST_F(TablePrograms, DelimitedWithTakesTheCharacterWrittenAfterIt) {
    // The bare and the quoted character must write the same file; its first text starts at
    // position 1 with the delimiter. The FOR clause after the quoted form lets the one record
    // through, so a clause misread as part of the delimiter would show. After ZAP each file brings
    // back one Ann.
    std::string out = run(R"(
DBCREATE("P", {{"NAME", "C", 4, 0}, {"AGE", "N", 3, 0}})
USE P
APPEND BLANK
REPLACE NAME WITH "Ann", AGE WITH 34
COPY TO A.TXT DELIMITED WITH |
COPY TO B.TXT DELIMITED WITH "|" FOR AGE > 0
? MEMOREAD("A.TXT") == MEMOREAD("B.TXT"), AT("|Ann|", MEMOREAD("A.TXT"))
ZAP
APPEND FROM A.TXT DELIMITED WITH |
APPEND FROM B.TXT DELIMITED WITH "|" FOR AGE > 0
LIST NAME, AGE OFF
)");
    EXPECT_EQ(out, ".T.          1\nAnn   34\nAnn   34\n");
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// Two negative numbers, a zero and two positive ones, out of order. Compared as texts, -0.5 and -3
// would come out the wrong way round.
constexpr const char* kNumbers = R"(
DBCREATE("V", {{"V", "N", 5, 1}})
USE V
FOR i := 1 TO 5
  APPEND BLANK
  REPLACE V WITH {12, -3, 0, 1.5, -0.5}[i]
NEXT
)";

TEST_F(TablePrograms, NumericIndexKeysSortAsNumbersAndSeekFindsThem) {
    // SEEK -1 looks for a value lying between the keys -3.0 and -0.5. It has no record, so the
    // search must end at EOF and not on a neighbour.
    std::string out = run(std::string(kNumbers) + R"(
INDEX ON V TO BYV
LIST V OFF
SEEK -0.5
? FOUND(), RECNO()
SEEK 12
? FOUND(), RECNO()
SEEK -1
? FOUND(), EOF()
)");
    EXPECT_EQ(out, " -3.0\n -0.5\n  0.0\n  1.5\n 12.0\n.T.          5\n.T.          1\n.F. .T.\n");
    // The index is opened as character keys, so Perl follows the stored order without reading the
    // keys as numbers; the values come from the table.
    if (!have_perl_xbase()) GTEST_SKIP() << "Perl XBase module not installed";
    // Another reader walks the pages in key order: the records by value.
    EXPECT_EQ(perl(R"(
use XBase::Index;
my $t = XBase->new("V.DBF") or die XBase->errstr;
my $ix = XBase::Index->new("BYV.NTX", type => "C") or die XBase::Index->errstr;
$ix->prepare_select;
my @v;
while (my ($key, $rec) = $ix->fetch) { push @v, ($t->get_record($rec - 1, "V"))[1]; }
print join(",", @v), "\n";
)"),
              "-3,-0.5,0,1.5,12\n");
}

TEST_F(TablePrograms, AnIndexOfNumbersFromAnEarlierVersionIsBuiltAgain) {
    // Leaves V.DBF in the directory for the index built below.
    run(kNumbers);
    // The keys as an earlier VELKAN wrote them: STR() texts, so -0.5 sorts
    // after -3.0 and both after the positive numbers.
    std::vector<IndexEntry> old;
    // The same values in the same order as kNumbers, so that i + 1 is the record each key belongs
    // to.
    const double values[] = {12, -3, 0, 1.5, -0.5};
    for (uint32_t i = 0; i < 5; ++i) old.push_back({str_number(values[i], 5, 1), i + 1});
    // Writes a file in today's layout with the old keys; the version number is then patched to
    // match them.
    NtxFile::build(dir.file("OLD.NTX"), "V", 5, 1, std::move(old));
    {
        // Opened for update in place, since "w" would empty the file. The braces end with the file
        // closed, before the program opens it.
        std::FILE* f = std::fopen(dir.file("OLD.NTX").c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        // The version is two bytes at offset 2, low byte first, so 1 is written as 1 and 0.
        std::fseek(f, 2, SEEK_SET);
        std::fputc(1, f);  // version 1
        std::fputc(0, f);
        std::fclose(f);
    }
    // Opening the table with this index is enough to have it rebuilt; the program asks for nothing
    // more. The list must come out in number order, and -3 must be found at record 2.
    std::string out = run("USE V INDEX OLD\nLIST V OFF\nSEEK -3\n? FOUND(), RECNO()\n");
    EXPECT_EQ(out, " -3.0\n -0.5\n  0.0\n  1.5\n 12.0\n.T.          2\n");
    // The new version number is in the file itself, so the rebuilt index was written back and did
    // not stay in memory.
    EXPECT_EQ(NtxFile::open(dir.file("OLD.NTX")).version(), kOrderedNumbersVersion);
}

}  // namespace
}  // namespace vk::test
