#include "workbench/velkan.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/keyboard.h"
#include "formats/locks.h"
#include "tables/xbase_data.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

using vk::test::row_text;
namespace key = vk::key;

using VelkanSession = test::Session;

TEST_F(VelkanSession, CreateANewProgramTypeAndSave) {
    keys().then([&] {
              EXPECT_NE(row_text(t.screen(), 13).find("File name not in database.  Do you wish to:"),
                        std::string::npos);
          })
        .key(key::Enter)                  // Create it
        .key(key::Enter).key(key::Enter)  // name and description as offered
        .then([&] { EXPECT_NE(row_text(t.screen(), 9).find("    VELKAN"), std::string::npos); })
        .key(' ')                         // the sign-on box
        .then([&] {
            EXPECT_NE(row_text(t.screen(), 0).find("[FOO]   []  [0 Variables]"), std::string::npos);
            EXPECT_NE(row_text(t.screen(), 23).find("<  Insert >"), std::string::npos);
        })
        .keys("X")
        .key(key::F10);
    VELKAN(std::string("foo.prg"));
    // The X lands ahead of the line the new program starts with. The file ends in a 0x1A byte,
    // which the memo checked below does not hold.
    EXPECT_EQ(work_file("FOO.PRG"), "X* foo\r\n\x1a");
    EXPECT_EQ(vk::FIELD_GET("PRGNAME").text(), "FOO     ");
    EXPECT_EQ(vk::FIELD_GET("PRGDES").text(), std::string(30, ' '));
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "X* foo\r\n");
    EXPECT_EQ(vk::FIELD_GET("DATE").date(), t.clock().today());
    EXPECT_TRUE(keys().script_done());
}

// No data directory, or one without tables: the command that makes it,
// before any error box, and no err.rep in the user's directory.
TEST_F(VelkanSession, AMissingDataDirectoryNamesTheCommandThatMakesIt) {
    struct Case {
        const char* name;
        std::string home;
        const char* says;
    };
    vk::test::TempDir empty;
    for (const Case& c : {Case{"missing", data.file("nothing-here"), "make it with: velkan --init"},
                          Case{"empty", empty.path(), "holds no tables; make them with: velkan --init"}}) {
        setenv("VELKAN_HOME", c.home.c_str(), 1);
        Ending end = run(std::string("foo"));
        EXPECT_EQ(end.status, 1) << c.name;
        EXPECT_NE(end.message.find(c.says), std::string::npos) << c.name << ": " << end.message;
        EXPECT_NE(end.message.find(c.home), std::string::npos) << c.name << ": " << end.message;
        EXPECT_FALSE(test::screen_has(t.screen(), "PRESS ANY KEY")) << c.name;
        EXPECT_FALSE(std::ifstream(work.file("err.rep")).good()) << c.name;
    }
}

TEST_F(VelkanSession, LeftoversOfInterruptedWritesGoAtStartUp) {
    vk::test::write_file(data.file("PRGM.NTX.vkQ7r2Zt"), "half an index");
    keys().key(' ');
    VELKAN(std::nullopt);
    EXPECT_FALSE(std::ifstream(data.file("PRGM.NTX.vkQ7r2Zt")).good());
    // The index itself must exist afterwards; only the file with the extra suffix goes.
    EXPECT_TRUE(std::ifstream(data.file("PRGM.NTX")).good());
}

// A table another VELKAN holds: waited for a moment (one just hung up lets
// go once it has stored its text), then refused in words.
TEST_F(VelkanSession, ATableHeldByAnotherVelkanIsWaitedForThenRefused) {
    for (bool let_go : {true, false}) {
        int held = open(data.file("PRG.DBF").c_str(), O_RDWR);
        ASSERT_GE(held, 0);
        ASSERT_TRUE(vk::lock::take_open(held, false));  // for itself alone
        std::thread other;
        if (let_go) {
            other = std::thread([held] {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                close(held);
            });
            keys().key(' ');  // the notice that no program was named comes once the tables are open
        }
        auto start = std::chrono::steady_clock::now();
        Ending e = run(std::nullopt);
        auto waited = std::chrono::steady_clock::now() - start;
        if (let_go) {
            other.join();
            EXPECT_EQ(e.status, 0) << e.message;
            EXPECT_TRUE(keys().script_done());
        } else {
            close(held);
            EXPECT_EQ(e.status, 1);
            EXPECT_NE(e.message.find("the table PRG in"), std::string::npos) << e.message;
            EXPECT_NE(e.message.find("is in use by another program"), std::string::npos) << e.message;
            EXPECT_GE(waited, std::chrono::milliseconds(900)) << "waited before refusing";
        }
        vk::CLOSE_DATABASES();
    }
}

TEST_F(VelkanSession, NoArgumentSaysSoAfterTheIndexesWereBuilt) {
    // The index files are read while the notice is still on the screen, which proves they were
    // built before it and not on the way out.
    keys().then([&] {
              EXPECT_NE(row_text(t.screen(), 9).find("You must enter the name of a .PRG file"), std::string::npos);
              EXPECT_TRUE(vk::test::read_file(data.file("COMAND.NTX")).size() > 0);
              EXPECT_TRUE(vk::test::read_file(data.file("PRGM.NTX")).size() > 0);
          })
        .key(' ');
    VELKAN(std::nullopt);
    EXPECT_TRUE(keys().script_done());
}

}  // namespace
}  // namespace velkan

namespace velkan {
namespace {

using SharedSession = test::Session;

// Another VELKAN on the directory, as far as the files can tell: the
// tables open shared and one program's record locked in its name.
struct OtherVelkan {
    int fd;
    explicit OtherVelkan(const std::string& prg_dbf, uint32_t editing) : fd(open(prg_dbf.c_str(), O_RDWR)) {
        EXPECT_TRUE(vk::lock::take_open(fd, true));
        EXPECT_TRUE(vk::lock::RecordLocks(fd).lock_record(editing, true));
    }
    ~OtherVelkan() { close(fd); }
};

TEST_F(SharedSession, AProgramEditedInAnotherVelkanIsRefusedAndAnotherOneIsEdited) {
    store_program("FOO", "* foo\r\n");
    store_program("BAR", "* bar\r\n");
    vk::USE(data.file("PRG.DBF"));  // the other VELKAN built the index as it started
    vk::INDEX_ON("prgname", data.file("PRGM.NTX"));
    vk::USE();
    OtherVelkan other(data.file("PRG.DBF"), 1);
    Ending e = run(std::string("foo"));
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.message, "FOO is being edited in another VELKAN (process " + std::to_string(getpid()) + ")");
    vk::CLOSE_DATABASES();

    // Beside it, another program is edited and stored, and a new one made.
    keys().key(' ').keys("Y").key(key::F10);
    VELKAN(std::string("bar"));
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "Y* bar\r\n");
    vk::CLOSE_DATABASES();
    keys().key(key::Enter).key(key::Enter).key(key::Enter).key(' ').keys("Z").key(key::F10);
    VELKAN(std::string("baz"));
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "Z* baz\r\n");
    EXPECT_EQ(vk::RECNO(), 3);
    EXPECT_TRUE(keys().script_done());
}

}  // namespace
}  // namespace velkan
