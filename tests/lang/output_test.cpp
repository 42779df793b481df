// Where a program's output goes besides the console: the alternate file,
// the printer's left margin, and DISPLAY stopping every screenful.
#include <gtest/gtest.h>

#include <algorithm>

#include "lang/run.h"
#include "runtime/data/data_fixture.h"
#include "core/xbase.h"
#include "tables/workarea.h"

namespace vk::test {
namespace {

// Runs programs in a temporary directory and checks what reaches the alternate file, the printer
// file, a text file, the console string or the screen. Each test queues its keys on the scripted
// terminal first, then calls run, which writes MAIN.PRG, executes it and closes the tables; after
// that the output files are read back. The runtime is shared by the runs of one test, so tables
// and scripted keys must be settled between them. DisplayPause adds a table of 60 records to see
// when a listing stops for a key.
class OutputPrograms : public DataTest {
protected:
    // Runs the program from the test's directory; with `console` its output
    // goes to a string as in console mode, else to the screen.
    std::string run(const std::string& source, bool console = true) {
        write_file("MAIN.PRG", source);
        std::string out;
        // The sink writes into this call's own string, so a later run must set it anew.
        // DisplayPause's SetUp runs in console mode, and without the reset to nullptr a screen run
        // after it would still use that sink.
        if (console) t.rt().console().set_sink([&](std::string_view s) { out += s; });
        else t.rt().console().set_sink(nullptr);
        lang::RunResult r = lang::run_program(t.rt(), dir.file("MAIN.PRG"), {});
        for (const lang::Diagnostic& d : r.errors) ADD_FAILURE() << lang::format_diagnostic(d);
        // A program that provokes an error on purpose has to recover from it itself, or the test
        // fails here.
        EXPECT_EQ(r.status, 0) << r.message;
        // The runtime outlives the run, and the next program of the same test may USE the same
        // table again.
        t.rt().areas().close_all();
        return out;
    }
    std::string file(const std::string& name) { return read_file(dir.file(name)); }
};

TEST_F(OutputPrograms, AlternateFileCopiesTheConsoleWhileOn) {
    // ACCEPT takes "Ann" and the Enter, and WAIT takes the x.
    t.term().keys("Ann\r").key('x');
    std::string out = run(R"(
SET ALTERNATE TO LOG
? "before ON"
SET ALTERNATE ON
? "one"
?? " and more"
SET CONSOLE OFF
? "quiet"
SET CONSOLE ON
SET ALTERNATE OFF
? "not copied"
SET ALTERNATE ON
s := {{"N", "N", 3, 0}}
DBCREATE("NUMS", s)
USE NUMS
APPEND BLANK
REPLACE N WITH 7
LIST N
ACCEPT "Name? " TO name
WAIT
CLOSE ALTERNATE
? "after close"
)");
    // "quiet" is here though the console was off, and the typed "Ann" is copied too. The string
    // below has neither, but does have the lines printed while the alternate was off.
    EXPECT_EQ(file("LOG.TXT"), "\r\none and more\r\nquiet\r\n      1    7\r\nName? Ann\r\nPress any key to continue...")
        << "CR LF before each ? line, as on the console";
    EXPECT_EQ(out, "before ON\none and more\nnot copied\n      1    7\nName? \nPress any key to continue...\nafter close\n");
}

// SET ALTERNATE ON is given once and holds across changes of file: NEW.LOG and LAST fill without a
// second ON. "no file" is printed while none is open and lands in none of the three. A bare name
// gets .TXT, while NEW.LOG keeps its extension.
TEST_F(OutputPrograms, AlternateFileIsMadeEmptyOrAddedToAndEndsWithTheRun) {
    write_file("OLD.TXT", "kept\r\n\x1a");
    write_file("NEW.LOG", "dropped");
    run(R"(
SET ALTERNATE TO OLD ADDITIVE
SET ALTERNATE ON
?? "added"
SET ALTERNATE TO NEW.LOG
? "fresh"
SET ALTERNATE TO
? "no file"
SET ALTERNATE TO LAST
? "until the end"
)");
    EXPECT_EQ(file("OLD.TXT"), "kept\r\nadded") << "the ^Z is dropped before the text goes on";
    EXPECT_EQ(file("NEW.LOG"), "\r\nfresh");
    EXPECT_EQ(file("LAST.TXT"), "\r\nuntil the end");
    EXPECT_FALSE(t.rt().alternate().is_open()) << "closed when the run ended";
}

// The second ? comes after CLOSE ALL, so only the 1 is in A.TXT. The error block turns the failed
// open into a BREAK, which RECOVER catches, so the run still ends with status 0 and e[1] can be
// printed.
TEST_F(OutputPrograms, CloseAllClosesTheAlternateFileAndAMissingFolderIsAnOpenError) {
    std::string out = run(R"(
SET ALTERNATE TO A
SET ALTERNATE ON
? 1
CLOSE ALL
? 2
ERRORBLOCK({|e| BREAK(e)})
bad := "NO/SUCH/DIR/B"
BEGIN SEQUENCE
   SET ALTERNATE TO (bad)
RECOVER USING e
   ? e[1]
END
)");
    EXPECT_EQ(file("A.TXT"), "\r\n         1");
    EXPECT_NE(out.find("open error (NO/SUCH/DIR/B)"), std::string::npos) << out;
}

TEST_F(OutputPrograms, MarginShiftsEveryPrintedLineButNotTheHead) {
    std::string out = run(R"(
SET PRINTER TO OUT
SET MARGIN TO 4
SET PRINTER ON
? "a"
?? "b"
? PCOL()
SET PRINTER OFF
SET DEVICE TO PRINTER
@ PROW() + 1, 2 SAY "c"
@ PROW(), 0 SAY "d"
@ PROW(), 8 SAY "e"
SET MARGIN TO
@ PROW() + 1, 1 SAY "f"
SET DEVICE TO SCREEN
)");
    // After "ab" the head is at column 6 of the paper, yet PCOL() gives 2; that 2 is printed ten
    // wide after the margin of 4. "c" at column 2 follows 6 spaces. "d" at column 0 lies behind
    // the head, so a CR returns it and the margin is laid down again, while "e" needs only the 7
    // spaces from column 1 to 8. With the margin reset, "f" follows one space.
    EXPECT_EQ(file("OUT.PRN"), "\r\n    ab\r\n             2\r\n      c\r    d       e\r\n f") << "PCOL() counts from the margin";
}

TEST_F(OutputPrograms, TextToFileAndToPrinterAlsoShowTheLines) {
    write_file("OLD.TXT", "overwritten");
    std::string out = run(R"(
SET PRINTER TO OUT
TEXT TO FILE NOTES
  first && as written
second
ENDTEXT
name := "OLD"
TEXT TO FILE (name)
new
ENDTEXT
TEXT TO PRINTER
printed
ENDTEXT
? "not printed"
SET PRINTER ON
TEXT
printed while ON
ENDTEXT
SET PRINTER OFF
? SET(23)
)");
    EXPECT_EQ(file("NOTES.TXT"), "  first && as written\r\nsecond\r\n");
    EXPECT_EQ(file("OLD.TXT"), "new\r\n");
    // Printed lines have their CR LF in front, those in a text file behind. "not printed" is
    // missing because TEXT TO PRINTER has ended by then.
    EXPECT_EQ(file("OUT.PRN"), "\r\nprinted\r\nprinted while ON") << "as ? prints, and only while the text lasts";
    EXPECT_EQ(out, "  first && as written\nsecond\nnew\nprinted\nnot printed\nprinted while ON\n.F.\n");
}

TEST(TextStatement, TakesOnlyPrinterOrFileAfterTo) {
    // The text is only checked, not run, and checking goes on past the first error. Column 9 is
    // where SCREEN starts; column 13 is just past the twelve characters of TEXT TO FILE, where the
    // name is missing.
    std::vector<lang::Diagnostic> errs = lang::check_text("TEXT TO SCREEN\nx\nENDTEXT\nTEXT TO FILE\nENDTEXT\n", "T.PRG");
    std::vector<std::string> shown;
    for (const lang::Diagnostic& d : errs) shown.push_back(lang::format_diagnostic(d));
    EXPECT_EQ(shown, (std::vector<std::string>{"T.PRG:1:9: error: expected PRINTER or FILE after TO",
                                               "T.PRG:4:13: error: expected a name"}));
}

// DISPLAY on a terminal's screen: "Press any key to continue..." before a
// line would push one not yet read off the top; Esc there ends it.
class DisplayPause : public OutputPrograms {
protected:
    // Sixty records make two full screens of 23 and a rest of 14, so a full listing has two
    // pauses. N equals the record number, which lets the tests tell a record by its value.
    void SetUp() override {
        std::string make = "s := {{\"N\", \"N\", 3, 0}}\nDBCREATE(\"NUMS\", s)\nUSE NUMS\n"
                           "FOR i = 1 TO 60\n   APPEND BLANK\n   REPLACE N WITH i\nNEXT\n";
        run(make);
    }
    bool pausing() { return row_text(t.screen(), kRows - 1).find("Press any key to continue...") == 0; }
};

TEST_F(DisplayPause, EveryScreenfulWaitsForAKey) {
    std::vector<std::string> top_rows;  // rows 0 and 1 at each pause
    // Each check is queued just ahead of its key, so it sees the screen as it stands when the
    // listing waits. The results are gathered in top_rows and compared after the run.
    for (int i = 0; i < 2; ++i)
        t.term()
            .then([&] {
                EXPECT_TRUE(pausing()) << row_text(t.screen(), kRows - 1);
                top_rows.push_back(row_text(t.screen(), 0, 0, 11) + "|" + row_text(t.screen(), 1, 0, 9));
            })
            .key('x');
    run("USE NUMS\nCLEAR\nDISPLAY ALL OFF N\n? 'done'\n", false);
    // A screenful is 23 lines, on rows 1 to 23: a window of 24 rows leaves
    // out row 0 while the prompt stands on row 24.
    EXPECT_EQ(top_rows, (std::vector<std::string>{"            |  1       ", "Press any ke| 24       "}));
    // The last 14 records do not fill a screen, so the program goes on to 'done' without a third
    // key.
    EXPECT_EQ(row_text(t.screen(), kRows - 2, 0, 9), " 60       ");
    EXPECT_EQ(row_text(t.screen(), kRows - 1, 0, 3), "done");
    EXPECT_TRUE(t.term().script_done());
}

TEST_F(DisplayPause, EscAtThePauseEndsTheListingOnItsRecord) {
    t.term().key(key::Esc);
    run("USE NUMS\nCLEAR\nDISPLAY ALL N\n? RECNO()\n", false);
    // The pause comes after 23 records and before the line of the next one, so Esc leaves the
    // table on record 24.
    EXPECT_EQ(row_text(t.screen(), kRows - 1, 0, 9), "        24");
    EXPECT_TRUE(t.term().script_done());
}

TEST_F(DisplayPause, DisplayMemoryWaitsEveryScreenfulListMemoryDoesNot) {
    // The macro makes thirty privates, V1 to V30; with i and v that gives the 32 variables counted
    // below, more than one screenful.
    const std::string thirty = "FOR i = 1 TO 30\n  v := 'V' + LTRIM(STR(i))\n  PRIVATE &v\nNEXT\nCLEAR\n";
    t.term().then([&] { EXPECT_TRUE(pausing()) << row_text(t.screen(), kRows - 1); }).key('x');
    run(thirty + "DISPLAY MEMORY\n", false);
    EXPECT_TRUE(t.term().script_done());
    EXPECT_EQ(row_text(t.screen(), kRows - 1, 0, 19), "32 variables defined");
    run(thirty + "LIST MEMORY\n", false);
    EXPECT_FALSE(pausing());
    EXPECT_EQ(row_text(t.screen(), kRows - 1, 0, 19), "32 variables defined");
}

// Every case lists all 60 records, so length alone would call for a pause; what differs is the
// command or where its output goes. No key is queued.
TEST_F(DisplayPause, NoPauseForListOrOffTheScreen) {
    struct Case {
        const char* what;
        const char* source;
        bool console;
    } cases[] = {
        {"LIST", "USE NUMS\nLIST\n", false},
        {"DISPLAY in console mode", "USE NUMS\nDISPLAY ALL\n", true},
        {"DISPLAY with the console off", "USE NUMS\nSET CONSOLE OFF\nDISPLAY ALL\n", false},
        {"DISPLAY TO FILE", "USE NUMS\nDISPLAY ALL TO FILE D\n", false},
    };
    for (const Case& c : cases) {
        run(c.source, c.console);
        EXPECT_TRUE(t.term().script_done()) << c.what;
        EXPECT_FALSE(pausing()) << c.what;
    }
    const std::string listed = file("D.TXT");
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 61) << "heading and 60 records";
}

}  // namespace
}  // namespace vk::test
