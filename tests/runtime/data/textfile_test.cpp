/*
 * Checks reading, writing, wrapping and listing of text files, both through direct calls and
 * through expressions given to evaluate_text. The fixture tests make small files by relative name
 * in the current directory and look at the disk as well as at the returned value, since a write
 * can report success and still leave the wrong name, mode or leftover behind. DOSERROR() and errno
 * hold the result of a recent operation, so they are read straight after the call they belong to.
 * The line-wrapping tests need no files and run without the fixture.
 */
#include "formats/textfile.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/file.h>
#include <fcntl.h>

#include <fstream>
#include <sys/stat.h>

#include "data_fixture.h"
#include "formats/dospath.h"
#include "expr/expr.h"
#include "tables/xbase_data.h"

namespace vk {
namespace {

using test::DataTest;
using TextFileTest = DataTest;

TEST_F(TextFileTest, MemoreadDropsOneFinalEofByteAndFindsNamesWithoutRegardToCase) {
    test::write_file("with.prg", "A\r\nB\x1a");
    test::write_file("without.prg", "A\r\nB");
    test::write_file("two.prg", "A\x1a\x1a");
    EXPECT_EQ(MEMOREAD("WITH.PRG"), "A\r\nB");
    EXPECT_EQ(MEMOREAD("without.prg"), "A\r\nB");
    // Just the last 0x1a goes: of the two that end this file, the first stays as text.
    EXPECT_EQ(MEMOREAD("two.prg"), "A\x1a");
    EXPECT_EQ(DOSERROR(), 0);
}

TEST_F(TextFileTest, MemoreadGivesEmptyTextForWhatCannotBeReadAndCutsLongFiles) {
    EXPECT_EQ(MEMOREAD("missing.prg"), "");
    EXPECT_EQ(DOSERROR(), 2);
    mkdir("adir", 0755);
    EXPECT_EQ(MEMOREAD("adir"), "");
    // The 1000 bytes past the limit are dropped without a failure: the text comes back exactly
    // kMemoReadLimit long.
    test::write_file("big.txt", std::string(kMemoReadLimit + 1000, 'x'));
    EXPECT_EQ(MEMOREAD("big.txt").size(), kMemoReadLimit);
}

TEST_F(TextFileTest, MemowritAddsEofByteReplacesWholeAndKeepsPermissions) {
    test::write_file("Out.prg", "old text");
    // A mode that a newly created file would not normally get, so a replacement that failed to
    // carry the old mode over would show.
    chmod("Out.prg", 0640);
    EXPECT_TRUE(MEMOWRIT("OUT.PRG", "new"));
    // OUT.PRG found the existing Out.prg and kept its spelling; a second file under the new
    // spelling would also break the listing below.
    EXPECT_EQ(test::read_file("Out.prg"), "new\x1a");
    struct stat st;
    ASSERT_EQ(stat("Out.prg", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dos::directory("*.*"), (std::vector<std::string>{"Out.prg"}));  // no temporary left
    EXPECT_EQ(MEMOREAD("out.prg"), "new");
}

TEST_F(TextFileTest, MemowritFailureLeavesOldFileAndSaysFalse) {
    mkdir("ro", 0755);
    test::write_file("ro/keep.prg", "old");
    // Write permission is taken from the directory, not from the file: replacing a file whole
    // needs a new entry beside it, so the write must fail with the old text untouched.
    chmod("ro", 0555);
    if (access("ro/probe", W_OK) == 0 || geteuid() == 0) {
        // root writes anywhere: a missing directory makes the failure instead
        EXPECT_FALSE(MEMOWRIT("nodir\\x.prg", "new"));
    } else {
        EXPECT_FALSE(MEMOWRIT("ro\\keep.prg", "new"));
        EXPECT_EQ(test::read_file("ro/keep.prg"), "old");
    }
    EXPECT_NE(DOSERROR(), 0);
    chmod("ro", 0755);
}

TEST(MemoLine, WrapsAtBlanksPadsToWidthAndHonoursHardAndSoftBreaks) {
    std::string text = "the quick brown fox\r\njumps\x8d\nover";
    struct Case { int width, n; const char* line; } cases[] = {
        {10, 1, "the quick "}, {10, 2, "brown fox "}, {10, 3, "jumps     "}, {10, 4, "over      "},
        {10, 5, ""},           {5, 1, "the  "},       {5, 2, "quick"},       {79, 1, "the quick brown fox"},
    };
    for (const Case& c : cases) {
        std::string want = c.line;
        if (!want.empty()) want.resize(static_cast<std::size_t>(c.width), ' ');
        EXPECT_EQ(memoline(text, c.width, c.n), want) << c.width << "/" << c.n;
    }
    // The word is cut into "abcd", "efgh" and "ij", and the last piece is padded to 4.
    EXPECT_EQ(memoline("abcdefghij", 4, 3), "ij  ");  // a word longer than the width is cut
    EXPECT_EQ(memoline("a\r\n\r\nb", 3, 2), "   ");    // an empty line is a line
    EXPECT_EQ(mlcount(text, 10), 4);
    EXPECT_EQ(mlcount("", 10), 0);
}

TEST(HardCr, TurnsSoftBreaksIntoCrLfAndLeavesTheRest) {
    // The last 0x8d has no line feed after it, so it is no soft break and stays.
    EXPECT_EQ(hardcr("a\x8d\nb\r\nc\x8d"), "a\r\nb\r\nc\x8d");
}

TEST_F(TextFileTest, FileLooksInTheDefaultDirectoryThenTheCurrentOne) {
    t.rt().settings().default_dir = "\\VELKAN";
    test::write_file(home + "/prgm.ntx", "");
    test::write_file("hlp.prg", "");
    EXPECT_TRUE(FILE("PRGM.NTX"));
    EXPECT_TRUE(FILE("HLP.PRG"));
    EXPECT_FALSE(FILE("COMAND.NTX"));
    EXPECT_TRUE(FILE("\\VELKAN\\PRGM.NTX"));
    // A name with a directory is looked for there alone, so the hlp.prg in the current directory
    // does not count.
    EXPECT_FALSE(FILE("\\VELKAN\\HLP.PRG"));
}

TEST_F(TextFileTest, AdirCountsAndFillsArraysAsFarAsTheyReach) {
    test::write_file("one.prg", "1");
    test::write_file("TWO.PRG", "22");
    test::write_file("three.txt", "");
    EXPECT_EQ(ADIR("*.PRG"), 2);
    Value names = Value::array(1), sizes = Value::array(2);
    // The result counts both matches though names has room for one. TWO.PRG comes first, as in
    // byte order, so sizes[1] is the single byte of one.prg.
    EXPECT_EQ(ADIR("*.prg", names, sizes), 2);
    EXPECT_EQ(names.arr()[0].text(), "TWO.PRG");
    EXPECT_EQ(sizes.arr()[1].num(), 1);
    EXPECT_EQ(evaluate_text(t.rt(), "ADIR('*.TXT')").num(), 1);
}

// What a cut-short whole-file write leaves (NAME.vkXXXXXX) is never listed
// as a file of the user's, and goes when asked to.
TEST_F(TextFileTest, LeftoversOfInterruptedWritesAreNotListedAndCanBeRemoved) {
    // A leftover needs some name before a small-letter .vk and then exactly six letters or digits:
    // ABCDE is one short, ABC-EF has a hyphen, and .VK is in capitals.
    struct Case { const char* name; bool leftover; } cases[] = {
        {"FOO.PRG.vkA1b2C3", true}, {"PRGM.NTX.vk000000", true}, {"x.vkZZZZZZ", true},
        {".vkABCDEF", false},       {"FOO.vkABCDE", false},      {"FOO.vkABC-EF", false},
        {"FOO.PRG", false},         {"FOO.VKABCDEF", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_interrupted_write(c.name), c.leftover) << c.name;

    test::write_file("FOO.PRG", "1");
    test::write_file("FOO.PRG.vkA1b2C3", "half");
    test::write_file("x.vkZZZZZZ", "half");
    EXPECT_EQ(ADIR("*.*"), 1);
    // This pattern matches the leftover's name too, so a count of 1 shows that it is hidden rather
    // than just not matched.
    EXPECT_EQ(ADIR("FOO.PRG*"), 1);
    EXPECT_EQ(remove_interrupted_writes("."), 2);
    EXPECT_FALSE(std::ifstream("FOO.PRG.vkA1b2C3").good());
    EXPECT_EQ(test::read_file("FOO.PRG"), "1");
}

// The next write of a file takes away what killed writes of it left, but
// never the temporary file of a write still going on (it holds a lock).
TEST_F(TextFileTest, AWriteRemovesItsFilesLeftoversButNotALiveWrite) {
    test::write_file("FOO.PRG.vkAAAAAA", "killed");
    test::write_file("FOO.PRG.vkBBBBBB", "live");
    test::write_file("BAR.PRG.vkCCCCCC", "another file's");
    test::write_file("T.DBF.packing", "a PACK's");
    int live = open("FOO.PRG.vkBBBBBB", O_RDONLY);
    ASSERT_GE(live, 0);
    // flock ties the lock to this open of the file, so another open conflicts with it even within
    // the same process, and the test can play the live writer itself.
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    EXPECT_FALSE(FILE("T.DBF.packing"));
    EXPECT_FALSE(FILE("FOO.PRG.vkAAAAAA"));
    EXPECT_EQ(ADIR("*.*"), 0);
    ASSERT_TRUE(write_file_atomically("FOO.PRG", "new"));
    EXPECT_FALSE(std::ifstream("FOO.PRG.vkAAAAAA").good());
    EXPECT_TRUE(std::ifstream("FOO.PRG.vkBBBBBB").good());
    EXPECT_TRUE(std::ifstream("BAR.PRG.vkCCCCCC").good());
    // Closing the only descriptor lets the lock go, so .vkBBBBBB now counts as left behind; with
    // .vkCCCCCC that makes the 2 removed next.
    close(live);
    EXPECT_EQ(remove_interrupted_writes("."), 2);
    EXPECT_EQ(test::read_file("FOO.PRG"), "new");
}

// A link someone else planted is not written through, whatever writes the
// whole file; the user's own link is.
TEST_F(TextFileTest, AWholeFileWriteGoesThroughOnlyTheUsersOwnLinks) {
    if (geteuid() != 0) GTEST_SKIP() << "a link of another user can only be made as root";
    test::write_file("victim.txt", "theirs");
    ASSERT_EQ(symlink("victim.txt", "PLANTED.TXT"), 0);
    // lchown changes the owner of the link itself; chown would follow it and give away victim.txt
    // instead.
    ASSERT_EQ(lchown("PLANTED.TXT", 65534, 65534), 0);
    ASSERT_EQ(symlink("victim.txt", "MINE.TXT"), 0);
    EXPECT_FALSE(MEMOWRIT("PLANTED.TXT", "x"));
    EXPECT_FALSE(write_file_atomically("PLANTED.TXT", "x"));
    EXPECT_EQ(errno, EPERM);
    // The alternate file and the printer file open their targets by other calls, and must refuse
    // the planted link as well.
    EXPECT_FALSE(t.rt().alternate().open("PLANTED.TXT", false));
    EXPECT_FALSE(t.rt().printer().set_file("PLANTED.TXT"));
    EXPECT_EQ(test::read_file("victim.txt"), "theirs");
    EXPECT_TRUE(MEMOWRIT("MINE.TXT", "mine"));
    EXPECT_EQ(test::read_file("victim.txt"), "mine\x1a");
}

TEST_F(TextFileTest, ExpressionsReachTheFileFunctions) {
    test::write_file("h.prg", "x\x8d\ny");
    EXPECT_EQ(evaluate_text(t.rt(), "HARDCR(MEMOREAD('H.PRG'))").text(), "x\r\ny");
    EXPECT_EQ(evaluate_text(t.rt(), "MEMOLINE('ab cd', 3, 2)").text(), "cd ");
    // The figure depends on the machine, so only its range is checked: above 0 and at most 9999.
    double mem = evaluate_text(t.rt(), "MEMORY(0)").num();
    EXPECT_GT(mem, 0);
    EXPECT_LE(mem, 9999);
    EXPECT_EQ(evaluate_text(t.rt(), "CURDIR()").text(), dos::curdir());
}

}  // namespace
}  // namespace vk
