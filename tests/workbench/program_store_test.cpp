/*
 * Checks how a command line argument becomes a program name and directory, and how whole runs then
 * find, create, import or refuse a program in the table. Apart from the argument test, each test
 * prepares tables or files, queues keys with checks between them, and then calls run, which plays
 * them. Afterwards it looks at the current record, the table's size and the files on disk. The
 * final script_done check, where present, shows that the run asked for as many keys as were
 * queued, so no question was missing.
 */
#include "workbench/program_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/keyboard.h"
#include "tables/xbase_data.h"
#include "workbench/program_name.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

using vk::test::row_text;
namespace key = vk::key;

// One argument and what is expected of it; dir keeps its closing separator as typed and is empty
// when the argument has none.
struct ArgumentCase {
    const char* arg;
    const char* name;  // nullptr: refused
    const char* dir;
};

// The name ends at the first dot, so "A.B.PRG" gives "A", and its letter case is kept. Both slash
// and backslash end the directory. A blank, a wildcard, an empty name or one of more than eight
// characters is refused.
TEST(ProgramArgument, NameAndDirectoryFromTheCommandLine) {
    const ArgumentCase cases[] = {
        {"foo.prg", "foo", ""},          {"A.B.PRG", "A", ""},
        {"src/INVOICE.PRG", "INVOICE", "src/"}, {"./INVOICE", "INVOICE", "./"},
        {"/tmp/aud", "aud", "/tmp/"},    {"work\\INV_2", "INV_2", "work\\"},
        {"a b", nullptr, ""},            {"LONGERTHAN8", nullptr, ""},
        {"src/", nullptr, ""},           {".PRG", nullptr, ""},
        {"in*v", nullptr, ""},
    };
    for (const ArgumentCase& c : cases) {
        std::string error;
        std::optional<ProgramArgument> p = program_argument(c.arg, error);
        if (!c.name) {
            EXPECT_FALSE(p) << c.arg;
            // The message of a refusal has to quote the argument as it was given.
            EXPECT_NE(error.find(c.arg), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(p) << c.arg << ": " << error;
        EXPECT_EQ(p->name, c.name) << c.arg;
        EXPECT_EQ(p->dir, c.dir) << c.arg;
    }
}

using ProgramStore = test::Session;

// Accepts the entry box as offered and leaves the editor at once.
void confirm_and_leave(vk::HeadlessTerminal& keys) {
    // Two Enters accept the box, the blank passes the sign-on box and F10 stores and leaves. The
    // key that opens the entry box must be queued before this call, and an answer to an overwrite
    // question after it.
    keys.key(key::Enter).key(key::Enter).key(' ').key(key::F10);
}

// "AB" is also how ABCDEFGH begins, so a search by prefix would open the long program instead of
// asking what to do.
TEST_F(ProgramStore, TheNameIsLookedUpExactlyNotByItsBeginning) {
    store_program("ABCDEFGH", "* the long one\r\n");
    keys()
        .then([&] { EXPECT_TRUE(test::screen_has(t.screen(), "File name not in database")); })
        .key(key::Enter);
    confirm_and_leave(keys());
    run(std::string("AB"));
    // The name field is eight characters wide, so "AB" comes back with six blanks.
    EXPECT_EQ(vk::FIELD_GET("PRGNAME").text(), "AB      ");
    EXPECT_EQ(work_file("AB.PRG"), "* AB\r\n\x1a");  // no trailing blanks from the name field
    EXPECT_FALSE(std::filesystem::exists(work.file("ABCDEFGH.PRG")));
    EXPECT_TRUE(keys().script_done());
}

// The longer name comes first in the table and must be passed over. No question is answered here,
// and two records at the end show that none was added.
TEST_F(ProgramStore, AStoredNameIsFoundAmongLongerOnes) {
    store_program("ABCDEFGH", "* the long one\r\n");
    store_program("AB", "* the short one\r\n");
    keys().key(' ').then([&] { EXPECT_NE(row_text(t.screen(), 2).find("* the short one"), std::string::npos); })
        .key(key::F10);
    run(std::string("ab"));
    EXPECT_EQ(vk::LASTREC(), 2);
    EXPECT_TRUE(keys().script_done());
}

TEST_F(ProgramStore, ANewRecordHoldsZeroVariablesNotBlanks) {
    keys().key(key::Enter);
    confirm_and_leave(keys());
    run(std::string("new"));
    std::string dbf = vk::test::read_file(data.file("PRG.DBF"));
    // The last record's last field is VN, three characters wide.
    ASSERT_GE(dbf.size(), 4u);
    // The file closes with a one-byte end mark, so the three characters of VN start four bytes
    // from the end. A zero is stored right-aligned, as two blanks and "0".
    EXPECT_EQ(dbf.substr(dbf.size() - 4, 3), "  0");
}

// The offered name DRAFT is typed over with one already in the table. After the refusal the box
// must come back and take another name, leaving two records: INVOICE and RECEIPTS.
TEST_F(ProgramStore, ANameAlreadyStoredIsRefusedAndTheBoxAsksAgain) {
    store_program("INVOICE", "* stored\r\n");
    keys()
        .key(key::Enter)  // Create it
        .keys("INVOICE").key(key::Enter).key(key::Enter)
        .then([&] {
            EXPECT_TRUE(test::screen_has(t.screen(), "INVOICE is already in the program table"));
        })
        .key(' ')
        .then([&] { EXPECT_TRUE(test::screen_has(t.screen(), "PROGRAM NAME:")); })
        .keys("RECEIPTS").key(key::Enter).key(key::Enter).key(' ').key(key::F10);
    run(std::string("draft"));
    EXPECT_EQ(vk::LASTREC(), 2);
    EXPECT_EQ(vk::FIELD_GET("PRGNAME").text(), "RECEIPTS");
    EXPECT_TRUE(keys().script_done());
}

TEST_F(ProgramStore, WhenTheFileExistsTheQuestionOpensOnImport) {
    vk::test::write_file(work.file("BAR.PRG"), "? 'bar'\r\n\x1a");
    keys()
        .key(key::Enter)  // the choice offered first: Import it
        .then([&] { EXPECT_TRUE(test::screen_has(t.screen(), "BAR.PRG")); })
        .key(key::Enter);  // the file
    confirm_and_leave(keys());
    // BAR.PRG is already on disk, so leaving with F10 asks once more before writing.
    keys().key(key::Enter);  // BAR.PRG exists..: Overwrite
    run(std::string("bar"));
    // The end mark 1Ah is taken off on import and put back when the file is written.
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "? 'bar'\r\n");
    EXPECT_EQ(work_file("BAR.PRG"), "? 'bar'\r\n\x1a");
}

TEST_F(ProgramStore, APathNamesTheProgramAndTheDirectoryOfItsFile) {
    std::filesystem::create_directory(work.file("src"));
    vk::test::write_file(work.file("src/INVOICE.PRG"), "? 'invoice'\r\n\x1a");
    keys().key(key::Enter).key(key::Enter);  // Import it, the one file in src
    // Typing "* " makes the text differ from the imported file, so the content checked below can
    // only come from a write into src. The last Enter answers the overwrite question.
    keys().key(key::Enter).key(key::Enter).key(' ').keys("* ").key(key::F10).key(key::Enter);
    run(std::string("src/INVOICE.PRG"));
    EXPECT_EQ(vk::FIELD_GET("PRGNAME").text(), "INVOICE ");
    EXPECT_EQ(work_file("src/INVOICE.PRG"), "* ? 'invoice'\r\n\x1a");
    EXPECT_FALSE(std::filesystem::exists(work.file("INVOICE.PRG")));
}

// Where the user backs out, as the keys that get there.
struct BackOut {
    // Also becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* where;
    std::vector<int> keys;
};

class BackingOut : public test::Session, public ::testing::WithParamInterface<BackOut> {};

// OTHER.PRG gives the pick list a file to show. Wherever the user backs out, the run must end with
// status 0 and a message, with no record appended and no FOO.PRG written.
TEST_P(BackingOut, AddsNoRecordAndEndsInOrder) {
    vk::test::write_file(work.file("OTHER.PRG"), "x\r\n\x1a");
    for (int k : GetParam().keys) keys().key(k);
    Ending end = run(std::string("foo"));
    EXPECT_EQ(end.status, 0);
    EXPECT_NE(end.message.find("nothing was made"), std::string::npos) << end.message;
    vk::SELECT("PRG");
    EXPECT_EQ(vk::LASTREC(), 0);
    EXPECT_FALSE(std::filesystem::exists(work.file("FOO.PRG")));
    EXPECT_TRUE(keys().script_done());
}

// Enter on the first choice leads to the entry box, while Right moves to the next choice, whose
// Enter opens the pick list.
INSTANTIATE_TEST_SUITE_P(
    Each, BackingOut,
    ::testing::Values(BackOut{"question", {key::Esc}}, BackOut{"pick_list", {key::Right, key::Enter, key::Esc}},
                      BackOut{"entry_box", {key::Enter, key::Esc}}),
    [](const auto& param_info) { return std::string(param_info.param.where); });

}  // namespace
}  // namespace velkan
