// NAME.PRG changed outside VELKAN: taken in at the start, never written
// over unasked on leaving.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "core/keyboard.h"
#include "tables/xbase_data.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;

class ProgramFile : public test::Session {
protected:
    // The file's time that many seconds from now.
    void file_time(const std::string& name, int seconds_from_now) {
        timespec times[2] = {{std::time(nullptr) + seconds_from_now, 0}, {std::time(nullptr) + seconds_from_now, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, work.file(name).c_str(), times, 0), 0);
    }
    std::string stored_text() {
        vk::SELECT("PRG");
        return vk::FIELD_GET("PRG").text();
    }
};

// Enter at every question: the newer file is used, and leaving with the
// file's text asks nothing and writes nothing.
TEST_F(ProgramFile, ANewerFileIsTakenInAndKept) {
    store_program("P1", "old\r\n");
    vk::test::write_file(work.file("P1.PRG"), "new\n");
    file_time("P1.PRG", 60);
    keys().then([&] { EXPECT_TRUE(test::screen_has(t.screen(), "P1.PRG is newer than the stored text")); })
        .key(key::Enter)  // Use the file
        .key(' ')         // the sign-on box
        .then([&] { EXPECT_TRUE(test::screen_has(t.screen(), "new")); })
        .key(key::Esc);
    Ending end = run(std::string("p1"));
    EXPECT_EQ(end.status, 0) << end.message;
    EXPECT_EQ(stored_text(), "new\r\n");
    EXPECT_EQ(work_file("P1.PRG"), "new\n") << "the file, in its own form, untouched";
    EXPECT_TRUE(keys().script_done());
}

// A stored text newer than the file is offered first; keeping it leaves
// the usual question, Overwrite first, as the file did not change meanwhile.
TEST_F(ProgramFile, ANewerStoredTextIsOfferedFirst) {
    store_program("P1", "stored\r\n");
    vk::test::write_file(work.file("P1.PRG"), "older\r\n");
    file_time("P1.PRG", -3600);
    keys().then([&] { EXPECT_TRUE(test::screen_has(t.screen(), "The stored text is newer than P1.PRG")); })
        .key(key::Enter)  // Keep the stored text
        .key(' ')
        .key(key::F10)
        .then([&] { EXPECT_TRUE(test::screen_has(t.screen(), "P1.PRG exists..do you wish to")); })
        .key(key::Enter);  // Overwrite
    Ending end = run(std::string("p1"));
    EXPECT_EQ(end.status, 0) << end.message;
    EXPECT_EQ(stored_text(), "stored\r\n");
    EXPECT_EQ(work_file("P1.PRG"), "stored\r\n");
    EXPECT_TRUE(keys().script_done());
}

// A change on disk while the editor is open: the question says so and
// Abort comes first.
TEST_F(ProgramFile, AFileChangedWhileEditingIsNotWrittenOverByEnter) {
    store_program("P1", "same\r\n");
    vk::test::write_file(work.file("P1.PRG"), "same\r\n");
    keys().key(' ')
        .then([&] { vk::test::write_file(work.file("P1.PRG"), "outside\r\n"); })
        .keys("x")
        .key(key::F10)
        .then([&] { EXPECT_TRUE(test::screen_has(t.screen(), "P1.PRG changed on disk since it was opened")); })
        .key(key::Enter);  // Abort
    Ending end = run(std::string("p1"));
    EXPECT_EQ(end.status, 0) << end.message;
    EXPECT_EQ(stored_text(), "xsame\r\n");
    EXPECT_EQ(work_file("P1.PRG"), "outside\r\n");
    EXPECT_TRUE(keys().script_done());
}

// The time of the last store is kept: a file older than it is not the
// newer one, whatever other programs were stored since.
TEST_F(ProgramFile, TheLastStoreOfEachProgramIsNoted) {
    store_program("P1", "text\r\n");
    keys().key(' ').keys("y").key(key::F10);  // no file yet: written without a question
    ASSERT_EQ(run(std::string("p1")).status, 0);
    EXPECT_EQ(work_file("P1.PRG"), "ytext\r\n\x1a");
    std::string times = vk::test::read_file(data.file("PRGTIMES.TXT"));
    EXPECT_EQ(times.rfind("P1 ", 0), 0u) << times;
}

// A new file follows the project's .editorconfig; the file written so is
// the stored text at the next start and on leaving, though its last line
// end was added by the rule.
TEST_F(ProgramFile, AFileWrittenByTheProjectsRulesHoldsTheStoredText) {
    vk::test::write_file(work.file(".editorconfig"), "root = true\n[*]\nend_of_line = lf\ninsert_final_newline = true\n");
    store_program("P1", "one\r\ntwo");
    keys().key(' ').key(key::F10);
    ASSERT_EQ(run(std::string("p1")).status, 0);
    EXPECT_EQ(work_file("P1.PRG"), "one\ntwo\n");
    keys().key(' ').keys("x").key(key::F10)  // no question at the start: the file holds the text
        .then([&] { EXPECT_TRUE(test::screen_has(t.screen(), "P1.PRG exists..do you wish to")); })
        .key(key::Enter);
    ASSERT_EQ(run(std::string("p1")).status, 0);
    EXPECT_EQ(work_file("P1.PRG"), "xone\ntwo\n");
    keys().key(' ').key(key::Esc);  // nothing asked on leaving either
    ASSERT_EQ(run(std::string("p1")).status, 0);
    EXPECT_TRUE(keys().script_done());
}

}  // namespace
}  // namespace velkan
