/*
 * Turns DOS-style names into host paths and checks the result against real files, then does the
 * same for wildcards, directory listings and name parts. The fixture tests use relative names, so
 * they need the working directory to be the fixture's own, and they need VELKAN_HOME to lead to
 * `home`. The two plain TESTs work on strings alone.
 */
#include "formats/dospath.h"

#include <gtest/gtest.h>

#include "data_fixture.h"

namespace vk {
namespace {

using test::DataTest;
using DosPathTest = DataTest;

TEST_F(DosPathTest, NamesMatchExistingFilesWithoutRegardToCase) {
    mkdir("Work", 0755);
    test::write_file("Work/foo.prg", "x");
    // Path parts are matched one by one: in WORK\NEW.PRG the directory is found on disk as Work,
    // while the last part has no match and keeps its capitals. The drive letter drops out.
    struct Case { const char* dos; const char* host; } cases[] = {
        {"WORK\\FOO.PRG", "Work/foo.prg"},
        {"work/Foo.Prg", "Work/foo.prg"},
        {"C:WORK\\FOO.PRG", "Work/foo.prg"},
        {"WORK\\NEW.PRG", "Work/NEW.PRG"},   // a new file keeps the name as given
        {"  FOO.PRG ", "FOO.PRG"},            // blanks round a name do not count
    };
    for (const Case& c : cases) EXPECT_EQ(dos::host_path(c.dos), c.host) << c.dos;
}

TEST_F(DosPathTest, AbsoluteNamesStartAtTheRootAndVelkanIsTheDataDirectory) {
    test::write_file(home + "/PRG.DBF", "x");
    EXPECT_EQ(dos::host_path("\\VELKAN\\prg.dbf"), home + "/PRG.DBF");
    EXPECT_EQ(dos::host_path("\\velkan"), home);
    EXPECT_EQ(dos::host_path("\\TMP"), "/tmp");
    EXPECT_EQ(dos::default_dir("\\VELKAN"), home);
    EXPECT_EQ(dos::default_dir(""), ".");
    EXPECT_EQ(dos::host_path("PRG.DBF", dos::default_dir("\\VELKAN")), home + "/PRG.DBF");
}

TEST_F(DosPathTest, DataDirectoryFallsBackFromVelkanHomeToXdgToHome) {
    std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("HOME", "/h", 1);
    // With all three variables set VELKAN_HOME wins, and its value is used as it stands; the two
    // fallbacks get a velkan directory added.
    EXPECT_EQ(dos::data_dir(), home);
    unsetenv("VELKAN_HOME");
    EXPECT_EQ(dos::data_dir(), "/x/data/velkan");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(dos::data_dir(), "/h/.local/share/velkan");
    setenv("HOME", old_home.c_str(), 1);
}

TEST(DosWildcard, MatchesAsOnDos) {
    // A pattern must cover the whole name, so prgx fails *.PRG. A name without a dot counts as
    // having an empty extension, which is why F?O.* takes FOO.
    struct Case { const char* pattern; const char* name; bool match; } cases[] = {
        {"*.PRG", "foo.prg", true},   {"*.PRG", "foo.prgx", false}, {"F?O.*", "FOO.TXT", true},
        {"F?O.*", "FOO", true},       {"*.*", "README", true},      {"*", "a.b", true},
        {"A*B.C", "AXXB.C", true},    {"A*B.C", "AXXC.C", false},   {"?", "AB", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(DosPathTest, DirectoryListsMatchingRegularFilesAsNamedOnDisk) {
    test::write_file("b.prg", "");
    test::write_file("A.PRG", "");
    test::write_file("c.txt", "");
    // This name fits *.prg too, but a directory must not be listed.
    mkdir("d.prg", 0755);
    mkdir("sub", 0755);
    test::write_file("sub/X.Prg", "");
    EXPECT_EQ(dos::directory("*.prg"), (std::vector<std::string>{"A.PRG", "b.prg"}));
    EXPECT_EQ(dos::directory("SUB\\*.PRG"), (std::vector<std::string>{"X.Prg"}));
    EXPECT_TRUE(dos::directory("none\\*.*").empty());
}

TEST_F(DosPathTest, CurdirHasNoLeadingSlashAndBackslashesBetweenParts) {
    std::string expect = dir.path().substr(1);
    for (char& c : expect) if (c == '/') c = '\\';
    EXPECT_EQ(dos::curdir(), expect);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(dos::curdir(), "");
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

TEST(DosNames, ExtensionAndBaseName) {
    EXPECT_EQ(dos::with_extension("PRG", "DBF"), "PRG.DBF");
    EXPECT_EQ(dos::with_extension("prg.dbf", "DBF"), "prg.dbf");
    // The dot in A.B belongs to the directory, so PRG still has no extension and gets one.
    EXPECT_EQ(dos::with_extension("A.B\\PRG", "DBF"), "A.B\\PRG.DBF");
    EXPECT_EQ(dos::base_name("\\VELKAN\\prg.dbf"), "PRG");
}

}  // namespace
}  // namespace vk
