// The file commands (DIR, TYPE, RENAME, COPY FILE, ERASE / DELETE FILE), SET DEFAULT,
// the switches that change what listings show (SET HEADING, SET TALK), and
// LIST STATUS.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "lang_support.h"

namespace vk::test {
namespace {

// Runs small programs that work on real files and compares what they print, the status they end
// with and what is left on disk. Many of them start with this prologue, which makes NUMS.DBF with
// one record and leaves it open and selected; cases that must start without an open table add USE
// behind it. Errors are seen in two ways: as the message of a run that ended with status 1, or
// caught by the program itself and printed, so that it can go on to look at the files.
const char* const kTable = R"(
s := {{"N", "N", 3, 0}, {"NAME", "C", 10, 0}}
DBCREATE("NUMS", s)
USE NUMS
APPEND BLANK
REPLACE N WITH 1, NAME WITH "one"
)";

// With headings off LIST loses its title line but keeps the record number, which DISPLAY OFF then
// drops. COUNT and SUM without a target show their result only while TALK is on: 1 record, then 1
// and 2 for N and N * 2; the last two commands print nothing.
TEST(FilePrograms, HeadingAndTalkChangeWhatListingsAndCountsShow) {
    ProgramRun r = run_source(std::string(kTable) + R"(
LIST
SET HEADING OFF
LIST
GO TOP
DISPLAY OFF
SET HEADING ON
COUNT
SUM N, N * 2
SET TALK OFF
COUNT
SUM N
)");
    EXPECT_EQ(r.result.status, 0) << r.result.message;
    EXPECT_EQ(r.out, "Record#    N NAME\n      1    1 one\n      1    1 one\n  1 one\n1 record\n         1          2\n");
}

TEST(FilePrograms, FilesAProgramLeftOpenAreClosedWhenItEnds) {
    ProgramRun first = run_source("h := FCREATE(\"LEFT.TXT\")\nFWRITE(h, \"kept\")\n?? h\n");
    ASSERT_EQ(first.result.status, 0) << first.result.message;
    // The handle a program gets is the system's descriptor number, which lets the test ask the
    // system about it directly. stoi skips the blanks that pad the printed number.
    const int fd = std::stoi(first.out);
    // 0 to 2 are the standard streams, which stay open after the run and would make the next check
    // meaningless.
    ASSERT_GT(fd, 2);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the descriptor outlived the program";

    // A later program cannot reach the earlier one's handle.
    ProgramRun second = run_source("? FWRITE(" + std::to_string(fd) + ", \"x\"), FERROR()\n");
    // No byte is written and FERROR() gives 6.
    EXPECT_EQ(second.out, "         0          6\n");
}

TEST(FilePrograms, DirTypeRenameAndErase) {
    ProgramRun r = run_source(std::string(kTable) + R"(
?? DTOC(LUPDATE())
USE
SET ALTERNATE TO NOTES
SET ALTERNATE ON
SET CONSOLE OFF
?? "first line"
? "second line"
SET CONSOLE ON
CLOSE ALTERNATE
DIR
DIR *.txt
TYPE NOTES.TXT
RENAME NOTES.TXT TO OLD.TXT
? FILE("NOTES.TXT"), FILE("OLD.TXT")
ERASE OLD.TXT
DELETE FILE NUMS.DBF
? FILE("OLD.TXT"), FILE("NUMS.DBF")
)");
    EXPECT_EQ(r.result.status, 0) << r.result.message;
    // With the date format's two-digit year the date fills exactly 8 characters, as in 03/15/24.
    const std::string updated = r.out.substr(0, 8);  // the table's date, as the program saw it
    // Position 8 is the line break behind the date. In the loop, 26 is the length of the searched
    // phrase, so the replaced stretch runs from the start of its line to the end of the phrase;
    // the inserted mark does not contain the phrase, which ends the loop.
    std::string out = r.out.substr(9);
    // The free space of the disk changes from run to run.
    for (std::size_t at; (at = out.find(" bytes remaining on drive.")) != std::string::npos;)
        out.replace(out.rfind('\n', at) + 1, at - out.rfind('\n', at) - 1 + 26, "<free>");
    EXPECT_EQ(out,
              "Database Files    # Records    Last Update    Size\n"
              "NUMS.DBF                  1    " + updated + "        112\n"
              "\n"
              "       112 bytes in     1 files.\n"
              "<free>\n"
              "NOTES.TXT\n"
              "\n"
              "        23 bytes in     1 files.\n"
              "<free>\n"
              "first line\n"
              "second line\n"
              ".F. .T.\n"
              ".F. .F.\n");
}

TEST(FilePrograms, FileErrorsAndAnOpenTableAreRefused) {
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    } cases[] = {
        {"ERASE of a missing file", "ERASE NOSUCH.TXT\n", "file does not exist (NOSUCH.TXT)"},
        {"RENAME onto an existing file", "x := FCREATE(\"A.TXT\")\nFCLOSE(x)\nx := FCREATE(\"B.TXT\")\nFCLOSE(x)\nRENAME A.TXT TO B.TXT\n",
         "file already exists (B.TXT)"},
        {"ERASE of a table in use", "USE NUMS\nERASE NUMS.DBF\n", "file is in use"},
        {"TYPE of a missing file", "TYPE NOSUCH.TXT\n", "open error (NOSUCH.TXT)"},
    };
    for (const Case& c : cases) {
        // The added USE closes NUMS again, so only the case that opens it itself meets a table in
        // use.
        ProgramRun r = run_source(std::string(kTable) + "USE\n" + c.source);
        EXPECT_EQ(r.result.status, 1) << c.what;
        EXPECT_NE(r.result.message.find(c.message), std::string::npos) << c.what << ": " << r.result.message;
    }
}

TEST(FilePrograms, CopyFileCopiesEveryByteOverAnyTarget) {
    TempDir dir;
    // The length is given because the zero byte after the a would otherwise end the text; 8 also
    // takes in the literal's own closing zero. The bytes include a CR LF pair and 0x1A, the old
    // DOS end-of-file mark, at which a copy in text mode could stop or change something.
    std::string bytes("a\0b\r\nc\x1a", 8);
    // Cut to a byte, multiples of 7 run through all 256 values before they repeat, as 7 and 256
    // share no factor.
    for (int i = 0; i < 100000; ++i) bytes += static_cast<char>(i * 7);  // more than one piece read
    write_file(dir.file("IN.BIN"), bytes);
    // Longer than the source, 300000 bytes against 100008, so a copy that did not shorten its
    // target would leave x's at the end.
    write_file(dir.file("OLD.BIN"), std::string(300000, 'x'));
    // The three commands name their files in different ways: plainly, in lower case with a macro
    // as target, and as expressions in parentheses.
    write_file(dir.file("MAIN.PRG"), R"(COPY FILE IN.BIN TO OUT.BIN
to := "OLD.BIN"
COPY FILE in.bin TO &to
COPY FILE ("IN" + ".BIN") TO ("SUB" + "/" + "C.BIN")
)");
    ASSERT_EQ(mkdir(dir.file("SUB").c_str(), 0755), 0);
    ProgramRun r;
    {
        WorkingDirectory here(dir.path());
        r = run_path(dir.file("MAIN.PRG"));
    }
    EXPECT_EQ(r.result.status, 0) << r.result.message;
    // Compared inside EXPECT_TRUE so that a failure names the copy instead of printing both
    // contents.
    for (const char* copy : {"OUT.BIN", "OLD.BIN", "SUB/C.BIN"}) EXPECT_TRUE(read_file(dir.file(copy)) == bytes) << copy;
}

TEST(FilePrograms, CopyFileErrorsLeaveNoTarget) {
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    } cases[] = {
        {"a missing source", "COPY FILE NOSUCH.TXT TO T.TXT\n", "file does not exist (NOSUCH.TXT)"},
        {"a directory as the source", "RUN mkdir D\nCOPY FILE D TO T.TXT\n", "not a file (D)"},
        {"a target in no directory", "COPY FILE NUMS.DBF TO NODIR/T.TXT\n", "cannot write: No such file or directory"},
        {"a target open as a table", "USE NUMS\nCOPY FILE NUMS.DBF TO NUMS.DBF\n", "file is in use"},
    };
    for (const Case& c : cases) {
        // The error block breaks to RECOVER with the error, whose first element is the message.
        // The program therefore ends with status 0 and can still report whether a target was left
        // behind.
        ProgramRun r = run_source(std::string(kTable) + "USE\nERRORBLOCK({|e| BREAK(e)})\nBEGIN SEQUENCE\n" + c.source +
                                  "RECOVER USING e\n? e[1]\nEND\n? FILE(\"T.TXT\"), FILE(\"NODIR/T.TXT\")\n");
        EXPECT_EQ(r.result.status, 0) << c.what << ": " << r.result.message;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << ": " << r.out;
        EXPECT_NE(r.out.find("\n.F. .F.\n"), std::string::npos) << c.what << ": " << r.out;
    }
}

// The path is searched for reading: PEOPLE, its index and its memo come from OLD, though the path
// spells it old. Writing stays in the current directory, so PEOPLE2 is found there and not in OLD.
// COPY FILE NOTE.TXT TO NOTE.TXT reads the one in OLD and makes one here, which is why MEMOREAD
// still finds it once the path leads nowhere.
TEST(FilePrograms, SetPathFindsFilesToReadButNeverWritesThere) {
    ProgramRun r = run_source(R"(
RUN mkdir LIB OLD
DBCREATE("OLD/PEOPLE", {{"NAME", "C", 5, 0}, {"NOTE", "M", 10, 0}})
USE OLD/PEOPLE
APPEND BLANK
REPLACE NAME WITH "Ann", NOTE WITH "from old"
INDEX ON NAME TO OLD/BYNAME
USE
MEMOWRIT("OLD/NOTE.TXT", "old note")
MEMOWRIT("LIB/HELLO.PRG", "? 'hello from lib'")
MEMOWRIT("LIB/TOOLS.PRG", "PROCEDURE tool" + CHR(10) + "? 'tool from lib'")
? FILE("NOTE.TXT"), FILE("HELLO.PRG")
SET PATH TO LIB; old
? FILE("NOTE.TXT"), FILE("HELLO.PRG"), FILE("PEOPLE.DBF"), FILE("NONE.TXT")
USE PEOPLE INDEX BYNAME
? NAME, NOTE, INDEXKEY(1)
COPY TO PEOPLE2
USE
DO hello
SET PROCEDURE TO TOOLS
DO tool
TYPE NOTE.TXT
COPY FILE NOTE.TXT TO NOTE.TXT
p := "NOWHERE"
SET PATH TO &p
? FILE("PEOPLE.DBF"), FILE("PEOPLE2.DBF"), FILE("OLD/PEOPLE2.DBF"), MEMOREAD("NOTE.TXT"), MEMOREAD("OLD/NOTE.TXT")
SET PATH TO
USE PEOPLE
)");
    EXPECT_EQ(r.out,
              ".F. .F.\n"
              ".T. .T. .T. .F.\n"
              "Ann   from old NAME\n"
              "hello from lib\n"
              "tool from lib\n"
              "old note\n"
              ".F. .T. .F. old note old note\n");
    EXPECT_EQ(r.result.status, 1) << "without the path the table is not found";
    EXPECT_NE(r.result.message.find("MAIN.PRG:28: open error"), std::string::npos) << r.result.message;
}

// KEEP.TXT is made by its full relative name before the default is set, yet DIR lists it beside
// INSUB.DBF, so the listing reads SUB. With the default taken back, INSUB.DBF is found only under
// SUB.
TEST(FilePrograms, SetDefaultIsWhereTablesAndFilesAreMadeAndFound) {
    ProgramRun r = run_source(R"(
RUN mkdir SUB
x := FCREATE("SUB/KEEP.TXT")
FCLOSE(x)
SET DEFAULT TO SUB
s := {{"N", "N", 3, 0}}
DBCREATE("INSUB", s)
USE INSUB
APPEND BLANK
USE
DIR *.*
SET DEFAULT TO
? FILE("INSUB.DBF"), FILE("SUB/INSUB.DBF")
)");
    EXPECT_EQ(r.result.status, 0) << r.result.message;
    EXPECT_NE(r.out.find("INSUB.DBF       KEEP.TXT\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(".F. .T.\n"), std::string::npos) << r.out;
}

TEST(FilePrograms, ListStatusNamesTheOpenTablesAndTheSettings) {
    // The variable s still holds the structure from the prologue. SET ORDER TO 2 picks the second
    // index of the list, so BYN is shown as master and BYNAME as a plain index, while KIDS has its
    // only index as master. Switches the program does not touch show the state a run starts with.
    ProgramRun r = run_source(std::string(kTable) + R"(
DBCREATE("KIDS", s)
USE KIDS NEW
INDEX ON N TO KIDN
SELECT NUMS
INDEX ON NAME TO BYNAME
INDEX ON N TO BYN
SET INDEX TO BYNAME, BYN
SET ORDER TO 2
SET FILTER TO N > 0
SET RELATION TO N INTO KIDS
SET MARGIN TO 3
SET WRAP ON
SET PATH TO OLD;LIB
SET DATE GERMAN
SET EPOCH TO 1950
LIST STATUS
)");
    EXPECT_EQ(r.result.status, 0) << r.result.message;
    EXPECT_EQ(r.out,
              "Work area 1 (selected): NUMS.DBF  Alias: NUMS\n"
              "         Index: BYNAME.NTX  Key: NAME\n"
              "  Master index: BYN.NTX  Key: N\n"
              "        Filter: N > 0\n"
              "      Relation: N into KIDS\n"
              "Work area 2: KIDS.DBF  Alias: KIDS\n"
              "  Master index: KIDN.NTX  Key: N\n"
              "\n"
              "Default directory: the current one\n"
              "Search path: OLD;LIB\n"
              "Print destination: the printer device\n"
              "Alternate file: none\n"
              "Margin: 3  Device: SCREEN  Delimiters: ::\n"
              "Date format: dd.mm.yy  Epoch: 1950  Decimals: 2\n"
              "ALTERNATE OFF   BELL ON         CENTURY OFF     CONFIRM OFF     CONSOLE ON\n"
              "CURSOR ON       DELETED OFF     DELIMITERS OFF  ESCAPE ON       EXACT OFF\n"
              "EXCLUSIVE ON    FIXED OFF       INTENSITY ON    PRINT OFF       SCOREBOARD ON\n"
              "SOFTSEEK OFF    UNIQUE OFF      WRAP ON\n");
}

}  // namespace
}  // namespace vk::test
