// Open errors of real tables: a missing one is shown, one held by another
// program is skipped with NETERR() true.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "report_fixture.h"
#include "core/errors.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"

namespace vk::test {
namespace {

// Gives the run time a home directory of its own below the test directory. The variable belongs to
// the whole process, so the destructor removes it before the next test.
class OpenErrorTest : public ReportTest {
protected:
    OpenErrorTest() {
        home = dir.file("home");
        mkdir(home.c_str(), 0755);
        setenv("VELKAN_HOME", home.c_str(), 1);
        t.rt().settings().default_dir = "\\VELKAN";
    }
    ~OpenErrorTest() override { unsetenv("VELKAN_HOME"); }

    std::string home;
};

TEST_F(OpenErrorTest, MissingTableIsShownWithItsFileAndDosError) {
    std::string row7;
    t.term().then([&] { row7 = trim(row_text(t.screen(), 7, 12, 69)); }).key('x');
    // No table has been created, so USE fails and the box leaves the block by BREAK.
    EXPECT_FALSE(begin_sequence([] { USE("PRG"); }));
    EXPECT_NE(row7.find("open error "), std::string::npos) << row7;
    EXPECT_NE(row7.find("PRG.DBF"), std::string::npos) << row7;
    // The number in front of the closing bracket is the DOS error for a missing file, 2.
    EXPECT_EQ(row7.substr(row7.size() - 5), "  (2)") << row7;
    std::vector<std::string> lines = report_lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(trim(lines[3]), row7);
}

TEST_F(OpenErrorTest, TableHeldByASecondProgramReturnsWithNeterrAndNoBox) {
    ASSERT_TRUE(DBCREATE("PRG", {{"PRGNAME", 'C', 8, 0}}));
    // One pipe tells the parent that the table is open, the other tells the child that it may
    // stop. Without them the parent could try its USE too early or too late.
    int held[2], done[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other program: its own run time holds the table until told.
        TestRuntime other;
        other.rt().settings().default_dir = "\\VELKAN";
        char c = USE("PRG") ? 'y' : 'n';
        if (write(held[1], &c, 1) != 1) _exit(2);
        if (read(done[0], &c, 1) < 0) _exit(2);
        // _exit ends the child without running destructors or the rest of the tests, which would
        // otherwise act on the parent's directory.
        _exit(0);
    }
    // With its own write end closed, the parent reads end of file if the child dies early, instead
    // of waiting for ever.
    close(held[1]);
    close(done[0]);
    char c = 0;
    ASSERT_EQ(read(held[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    SAY(0, 0, "editing");
    std::string before = SAVESCREEN(0, 0, 24, 79);
    bool opened = true;
    // begin_sequence gives true because nothing breaks off: USE just returns false, and no table
    // is selected.
    EXPECT_TRUE(begin_sequence([&] { opened = USE("PRG"); }));  // a box would wait for a key the script lacks
    EXPECT_FALSE(opened);
    EXPECT_TRUE(NETERR());
    EXPECT_EQ(DBF(), "");
    EXPECT_EQ(SAVESCREEN(0, 0, 24, 79), before);
    EXPECT_FALSE(report_exists());

    // The child holds the table until this byte comes, so it is sent after the checks; waitpid
    // then collects the child.
    if (write(done[1], "x", 1) != 1) ADD_FAILURE() << "signal the other program";
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(held[0]);
    close(done[1]);
}

TEST_F(OpenErrorTest, TheBoxAndTheEntryNameTheSelectedTable) {
    ASSERT_TRUE(DBCREATE("COMAND", {{"COMAND", 'C', 20, 0}}));
    ASSERT_TRUE(USE("COMAND"));
    std::string row8;
    t.term().then([&] { row8 = trim(row_text(t.screen(), 8, 12, 69)); }).key('x');
    EXPECT_FALSE(begin_sequence([&] { raise_error(t.rt(), RunError{kDbError, "lock required", "REPLACE", {}}); }));
    // The amount of free memory before it varies, so just the last 21 characters are compared; in
    // the report it is the last 14.
    EXPECT_EQ(row8.substr(row8.size() - 21), "  Selected DBF COMAND") << row8;
    std::vector<std::string> lines = report_lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4].substr(lines[4].size() - 14), "K  DBF= COMAND");
}

}  // namespace
}  // namespace vk::test
