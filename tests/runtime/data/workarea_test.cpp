/*
 * Drives the work areas of a run time: where record moves stop, how names resolve between fields
 * and variables, which errors come back, how a table held by another process is refused, and how
 * related areas follow their parent. The commands act on the selected area, so the order of
 * SELECT, USE and the moves is part of each test. Results are read back as a position, a field or
 * an evaluated expression, and errors are gathered by a recorder that has to be set before the
 * failing call.
 */
#include "tables/workarea.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data_fixture.h"
#include "core/errors.h"
#include "expr/expr.h"
#include "formats/textfns.h"
#include "tables/ops/scope.h"

namespace vk {
namespace {

using test::DataTest;
using WorkAreaTest = DataTest;

// Where the area stands: "recno eof bof", e.g. "3 . B" or "5 E .".
std::string where() {
    return std::to_string(static_cast<int>(RECNO())) + (EOF_() ? " E" : " .") + (BOF() ? " B" : " .");
}

TEST_F(WorkAreaTest, SkipStopsAtBothEndsWithAndWithoutIndexAndFilter) {
    // Records 1..5: E C A D B; the index orders them 3 5 2 4 1.
    comand_table({{"E", ""}, {"C", ""}, {"A", ""}, {"D", ""}, {"B", ""}});
    // The columns follow the order of the moves in the loop, and each move starts where the one
    // before it ended. Record 6 is the place past the last of the five. In the fourth case the
    // filter leaves B, C and D, which the index gives as records 5, 2, 4, so the top is 5 and the
    // bottom 4. In the last case nothing matches, and top and bottom both stand at 6 with EOF and
    // BOF set.
    struct Case { bool index; const char* filter; const char* top; const char* after_top_back; const char* bottom;
                  const char* past_bottom; const char* back_from_end; } cases[] = {
        {false, "", "1 . .", "1 . B", "5 . .", "6 E .", "5 . ."},
        {true, "", "3 . .", "3 . B", "1 . .", "6 E .", "1 . ."},
        {false, "comand <> 'E' .AND. comand <> 'B'", "2 . .", "2 . B", "4 . .", "6 E .", "4 . ."},
        {true, "comand > 'A' .AND. comand < 'E'", "5 . .", "5 . B", "4 . .", "6 E .", "4 . ."},
        {true, "comand = 'Q'", "6 E B", "6 E B", "6 E B", "6 E .", "6 E B"},
    };
    // Built once, ahead of the loop; each case then only chooses whether the index orders the
    // moves.
    INDEX_ON("comand+code", "CMD");
    for (const Case& c : cases) {
        SET_INDEX(c.index ? "CMD" : "");
        SET_FILTER(c.filter);
        std::string label = std::string(c.index ? "index " : "natural ") + c.filter;
        GO_TOP();
        EXPECT_EQ(where(), c.top) << label;
        // A step back from the first record in view keeps the record and raises BOF.
        SKIP(-1);
        EXPECT_EQ(where(), c.after_top_back) << label;
        GO_BOTTOM();
        EXPECT_EQ(where(), c.bottom) << label;
        SKIP();
        EXPECT_EQ(where(), c.past_bottom) << label;
        SKIP();  // stays past the end
        EXPECT_EQ(where(), "6 E .") << label;
        SKIP(-1);
        EXPECT_EQ(where(), c.back_from_end) << label;
    }
    SET_FILTER("");
    SET_INDEX("");
    // SKIP(10) from record 3 would be 13, and GOTO(99) asks for more still; both stop at 6, one
    // past the last record.
    GOTO(3);
    SKIP(10);
    EXPECT_EQ(where(), "6 E .");
    GOTO(99);
    EXPECT_EQ(where(), "6 E .");
    EXPECT_EQ(FIELD_GET("COMAND").text(), std::string(20, ' '));  // the empty record past the end
    GOTO(2);
    // Backwards the same limit holds: 2 - 5 is below the first record, so the move ends on record
    // 1 with BOF set.
    SKIP(-5);
    EXPECT_EQ(where(), "1 . B");
}

TEST_F(WorkAreaTest, FieldsHideVariablesAndAliasFieldReachesAnotherArea) {
    // Both names exist as public variables before a table with fields of the same names is opened,
    // so each lookup below has two candidates.
    Memvars& m = t.rt().vars();
    m.declare_public("VN");
    m.assign("VN", Value(99));
    m.declare_public("COMAND");
    m.assign("COMAND", Value("memvar"));
    comand_table({{"FOO", "PRC"}});
    SELECT(2);
    ASSERT_TRUE(DBCREATE("PRG", prg_fields()));
    ASSERT_TRUE(USE("PRG"));
    APPEND_BLANK();
    REPLACE("VN", Value(3));
    EXPECT_EQ(SELECT(), 2);
    EXPECT_EQ(DBF(), "PRG");
    EXPECT_EQ(evaluate_text(t.rt(), "VN").num(), 3);  // the field, not the public
    EXPECT_EQ(evaluate_text(t.rt(), "COMAND").text(), "memvar");  // not a field of PRG
    EXPECT_EQ(evaluate_text(t.rt(), "M->VN").num(), 99);
    EXPECT_EQ(evaluate_text(t.rt(), "COMAND->CODE").text(), "PRC");
    EXPECT_EQ(evaluate_text(t.rt(), "TRIM(comand->comand)+comand->code").text(), "FOOPRC");
    // PRG is still selected here, so the 4 goes into its field. The public keeps its 99, which
    // shows again once an area without a VN field is selected.
    m.assign("VN", Value(4));  // an assignment to a field name stores into the field
    EXPECT_EQ(FIELD_GET("VN").num(), 4);
    SELECT("COMAND");
    EXPECT_EQ(SELECT(), 1);
    EXPECT_EQ(evaluate_text(t.rt(), "VN").num(), 99);
    EXPECT_EQ(evaluate_text(t.rt(), "PRG->VN").num(), 4);
    // RECNO() and LASTREC() inside an expression answer for the selected area: 1 + 1 for the
    // single COMAND record.
    EXPECT_EQ(evaluate_text(t.rt(), "RECNO() + LASTREC()").num(), 2);
    EXPECT_EQ(evaluate_text(t.rt(), "DBF()").text(), "COMAND");
}

// A flush or a close that fails (here: the descriptor taken away behind the
// table's back) is a write error naming the file, not silence.
TEST_F(WorkAreaTest, AFailedFlushOrCloseIsAWriteError) {
    record_errors("MISC_ERROR");
    comand_table({{"A", ""}});
    EXPECT_TRUE(COMMIT());
    EXPECT_TRUE(errors.empty());
    // Closes the number while the table object still holds it, so the next system call on it
    // fails. Nothing may open a file between this and the call under test: the freed number could
    // be handed out again and the failure would not happen.
    auto take_descriptor_away = [&] { ::close(t.rt().areas().current()->table().descriptor().get()); };

    take_descriptor_away();
    EXPECT_FALSE(COMMIT());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "write error (COMAND.DBF)");
    // A failed flush leaves the table open in its area, whereas the failed close further down
    // still empties the area.
    EXPECT_EQ(DBF(), "COMAND");

    errors.clear();
    USE();  // the close of that descriptor fails too
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "write error (COMAND.DBF)");
    EXPECT_EQ(DBF(), "");
}

TEST_F(WorkAreaTest, CommandsWithoutATableAreReportedNotCrashed) {
    record_errors("DB_ERROR");
    SELECT(3);
    GO_TOP();
    SKIP();
    EXPECT_FALSE(SEEK(Value("X")));
    APPEND_BLANK();
    EXPECT_TRUE(EOF_());
    EXPECT_EQ(RECNO(), 0);
    // Four errors for six calls: one for each command that needs a table, while EOF_() and RECNO()
    // just answer true and 0.
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "work area not in use|");
}

TEST_F(WorkAreaTest, DeletedRecordsAreHiddenWhenSetDeletedIsOn) {
    comand_table({{"A", ""}, {"B", ""}, {"C", ""}});
    GOTO(2);
    DELETE();
    EXPECT_TRUE(DELETED());
    EXPECT_TRUE(evaluate_text(t.rt(), "DELETED()").logical());
    // The setting goes on after the mark is made, so the walk has record 2 to pass over and
    // collects A, then C.
    t.rt().settings().set(Setting::Deleted, true);
    std::string got;
    for (GO_TOP(); !EOF_(); SKIP()) got += trim(FIELD_GET("COMAND").text());
    EXPECT_EQ(got, "AC");
    GOTO(2);
    RECALL();
    EXPECT_FALSE(DELETED());
}

TEST_F(WorkAreaTest, ASecondProgramIsRefusedWithNeterrAndWritesNothing) {
    comand_table({{"A", ""}});
    INDEX_ON("comand+code", "COMAND");
    // The bytes of table and index as they stand while this process holds them open; the attempt
    // of the other process must leave them equal.
    std::string before = test::read_file(home + "/COMAND.DBF") + test::read_file(home + "/COMAND.NTX");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports only through the pipe, since a failed expectation in a forked copy would
    // not reach the parent's results.
    if (child == 0) {
        // The other program: its own run time, the same data directory.
        test::TestRuntime other;
        other.rt().settings().default_dir = "\\VELKAN";
        std::string seen;
        // Leaves its own text in seen if it is called. The expected string starts with "skipped",
        // which shows that the handler did not run.
        other.rt().procs().define("OPEN_ERROR", [&](Args& a) {
            seen += arg(a, 2).text() + (NETERR() ? " neterr" : "") + " " + std::to_string(DOSERROR());
            return Value(false);
        });
        bool opened = USE("COMAND");
        if (!opened) seen += "skipped" + std::string(NETERR() ? " neterr " : " ") + std::to_string(DOSERROR());
        // _exit ends the copy at once, without destructors or exit handlers, and keeps it from
        // going on to the remaining tests.
        if (write(fds[1], seen.data(), seen.size()) < 0) _exit(2);
        _exit(0);
    }
    // The parent's write end has to go before the read; otherwise a child that wrote nothing would
    // leave the read waiting forever. The buffer starts zeroed and one byte is held back, so the
    // text is always terminated.
    close(fds[1]);
    char buf[200] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    // Waiting for the child's end makes sure that it can no longer touch the files when they are
    // compared.
    waitpid(child, &status, 0);
    EXPECT_GT(n, 0);
    // No error is raised: the program sees NETERR() and goes on.
    EXPECT_EQ(std::string(buf), "skipped neterr 32");
    EXPECT_EQ(test::read_file(home + "/COMAND.DBF") + test::read_file(home + "/COMAND.NTX"), before);
    USE();  // once this program lets go, the table opens again
    EXPECT_TRUE(USE("COMAND"));
    EXPECT_FALSE(NETERR());
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

using RelationTest = test::DataTest;

TEST_F(RelationTest, TheRelatedAreaFollowsEachMoveByIndexOrByRecordNumber) {
    // ORDERS(CUST, ITEM) related to CUSTS by name through its index, and to
    // ITEMS by record number.
    ASSERT_TRUE(DBCREATE("CUSTS", {{"NAME", 'C', 5, 0}, {"CITY", 'C', 6, 0}}));
    // CUSTS opens in area 1, ITEMS in 2 and ORDERS in 3. Bob is record 1 and Ann record 2, so the
    // name index order differs from the record order and a lookup by the wrong one would show.
    ASSERT_TRUE(USE("CUSTS"));
    for (auto [n, c] : {std::pair{"Bob", "Bergen"}, std::pair{"Ann", "Oslo"}}) {
        APPEND_BLANK();
        REPLACE("NAME", Value(n));
        REPLACE("CITY", Value(c));
    }
    INDEX_ON("NAME", "CUSTNAME");
    SELECT(2);
    ASSERT_TRUE(DBCREATE("ITEMS", {{"WHAT", 'C', 6, 0}}));
    ASSERT_TRUE(USE("ITEMS"));
    for (const char* w : {"pen", "ink", "paper"}) {
        APPEND_BLANK();
        REPLACE("WHAT", Value(w));
    }
    SELECT(3);
    ASSERT_TRUE(DBCREATE("ORDERS", {{"CUST", 'C', 5, 0}, {"ITEM", 'N', 2, 0}}));
    ASSERT_TRUE(USE("ORDERS"));
    for (auto [c, i] : {std::pair{"Ann", 3}, std::pair{"Zed", 1}, std::pair{"Bob", 2}}) {
        APPEND_BLANK();
        REPLACE("CUST", Value(c));
        REPLACE("ITEM", Value(i));
    }
    // ORDERS is selected, so both relations hang on it. The third argument makes ITEM a record
    // number: 3 leads to the third item, "paper". Without it CUST is sought as a key in the index
    // of CUSTS.
    ASSERT_TRUE(t.rt().areas().set_relation("CUST", "CUSTS"));
    ASSERT_TRUE(t.rt().areas().set_relation("ITEM", "ITEMS", true));
    EXPECT_EQ(t.rt().areas().relation_text(1), "CUST");
    EXPECT_EQ(t.rt().areas().relation_text(2), "ITEM");
    EXPECT_EQ(t.rt().areas().relation_area(2), 2);
    // Relations count from 1, and a number past the last one gives an empty text.
    EXPECT_EQ(t.rt().areas().relation_text(3), "");
    std::string seen;
    for (GO_TOP(); !EOF_(); SKIP())
        seen += evaluate_text(t.rt(), "TRIM(CUST) + ':' + TRIM(CUSTS->CITY) + ':' + TRIM(ITEMS->WHAT) + ' '").text();
    EXPECT_EQ(seen, "Ann:Oslo:paper Zed::pen Bob:Bergen:ink ") << "no customer Zed: CUSTS stands at its end";
    std::string walked;
    walk_scope(t.rt(), Scope::all(), Scope::Kind::All, [&] {
        walked += evaluate_text(t.rt(), "TRIM(CUST) + ':' + TRIM(CUSTS->CITY) + ':' + TRIM(ITEMS->WHAT) + ' '").text();
        return true;
    });
    EXPECT_EQ(walked, seen) << "a scope's walk moves the related areas as SKIP does";
    SELECT(1);
    EXPECT_TRUE(EOF_()) << "the parent past its end takes the child there too";
    SELECT(3);
    // Puts CUSTS on Ann while the relation still works. After it is dropped, the move to Bob's
    // order must leave CUSTS where it was.
    GOTO(1);
    ASSERT_TRUE(t.rt().areas().set_relation("", ""));
    GOTO(3);
    EXPECT_EQ(evaluate_text(t.rt(), "CUSTS->NAME").text(), "Ann  ") << "no relation: CUSTS stays";
}

TEST_F(RelationTest, AnUnknownAliasIsAnError) {
    comand_table({{"A", "X"}});
    record_errors(kDbError);
    // The refusal shows twice, as a false result and as exactly one recorded error.
    EXPECT_FALSE(t.rt().areas().set_relation("CODE", "NOSUCH"));
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

using ReadAheadTest = test::DataTest;

TEST_F(ReadAheadTest, RecordsReadAheadOfAWalkShowWhatWasWrittenSince) {
    comand_table({{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}});
    GOTO(1);
    SKIP();  // record 2, with 3 and 4 read along
    GOTO(3);
    // Record 3 is changed after it was read ahead. Going back to 2 and skipping reaches it by the
    // walk again, which must give the new "x" and not the copy read earlier.
    REPLACE("CODE", Value("x"));
    GOTO(2);
    SKIP();
    EXPECT_EQ(FIELD_GET("CODE").text(), "x  ");
    APPEND_BLANK();
    REPLACE("COMAND", Value("E"));
    // Record 4 was the last when the records were read, so this SKIP has to find the appended
    // record 5 instead of the end.
    GOTO(4);
    SKIP();
    EXPECT_EQ(FIELD_GET("COMAND").text().substr(0, 1), "E") << "a record added after the read";
    // The same through the file: another reader sees what the walk sees.
    std::string got;
    // Record 5 was given no CODE, hence the blank that closes the expected text.
    for (GO_TOP(); !EOF_(); SKIP()) got += FIELD_GET("CODE").text().substr(0, 1);
    EXPECT_EQ(got, "12x4 ");
}

}  // namespace
}  // namespace vk
