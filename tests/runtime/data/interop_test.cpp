// Tables exchanged with an independent dBASE III reader and writer (Perl's
// XBase module), both ways.
#include <gtest/gtest.h>

#include <cstdio>

#include "data_fixture.h"
#include "formats/dates.h"
#include "formats/textfns.h"

namespace vk {
namespace {

using test::DataTest;
using InteropTest = DataTest;

// Loading the module and running an empty program exits with 0 only where it is installed; the
// tests skip themselves otherwise.
bool have_perl_xbase() { return std::system("perl -MXBase -e 1 >/dev/null 2>&1") == 0; }

// Runs the script from a file in the working directory, where the tables lie too. Error output is
// joined to normal output, so a script that dies returns its message and fails the caller's
// comparison with a readable reason.
std::string run_perl(const std::string& script) {
    test::write_file("peer.pl", script);
    std::string out;
    std::FILE* p = popen("perl peer.pl 2>&1", "r");
    if (!p) return "popen failed";
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

TEST_F(InteropTest, TablesAndMemosWrittenHereReadThere) {
    if (!have_perl_xbase()) GTEST_SKIP() << "Perl XBase module not installed";
    ASSERT_TRUE(DBCREATE("PRG", prg_fields()));
    ASSERT_TRUE(USE("PRG"));
    std::string long_text;
    for (int i = 0; i < 30; ++i) long_text += "? 'line " + std::to_string(i) + "'\r\n";
    for (const char* name : {"ALPHA", "BETA"}) {
        APPEND_BLANK();
        REPLACE("PRGNAME", Value(name));
        // The record number makes the values differ: 7 and the 1st for ALPHA, 14 and the 2nd for
        // BETA.
        REPLACE("VN", Value(static_cast<int>(RECNO()) * 7));
        REPLACE("DATE", Value(date_from_civil(2024, 3, static_cast<int>(RECNO()))));
        REPLACE("PRG", Value(long_text + name));
    }
    REPLACE("PRG", Value("replaced"));  // the memo of record 2 moves on
    USE();
    // Perl counts records from 0, so its record 0 is RECNO() 1 here.
    std::string out = run_perl(R"(
use XBase;
my $t = XBase->new("PRG.DBF") or die XBase->errstr;
for my $i (0 .. $t->last_record) {
    my ($del, $name, $vn, $date, $prg) = $t->get_record($i, "PRGNAME", "VN", "DATE", "PRG");
    print join("|", $name, $vn, $date, length($prg), substr($prg, -8)), "\n";
}
)");
    // The 30 lines make 380 characters (10 of 12, 20 of 13), and ALPHA makes it 385. The last 8
    // are the quote, CR, LF and the name; "replaced" is just 8 long and so shows whole.
    EXPECT_EQ(out, "ALPHA|7|20240301|" + std::to_string(long_text.size() + 5) + "|'\r\nALPHA\n" + "BETA|14|20240302|8|replaced\n");
}

TEST_F(InteropTest, TablesAndMemosWrittenThereReadHere) {
    if (!have_perl_xbase()) GTEST_SKIP() << "Perl XBase module not installed";
    std::string out = run_perl(R"(
use XBase;
my $t = XBase->create("name" => "theirs.dbf", "field_names" => ["NAME", "QTY", "WHEN", "OK", "NOTE"],
    "field_types" => ["C", "N", "D", "L", "M"], "field_lengths" => [10, 6, 8, 1, 10],
    "field_decimals" => [0, 2, 0, 0, 0]) or die XBase->errstr;
$t->set_record(0, "first", 12.5, "19991231", 1, "x" x 1500) or die $t->errstr;
$t->set_record(1, "second", -3, "20000101", 0, "short memo") or die $t->errstr;
$t->close;
print "ok";
)");
    // The script prints this only after closing its table, so any other text is an error message.
    ASSERT_EQ(out, "ok");
    ASSERT_TRUE(USE("THEIRS"));
    EXPECT_EQ(LASTREC(), 2);
    EXPECT_EQ(trim(FIELD_GET("NAME").text()), "first");
    EXPECT_EQ(FIELD_GET("QTY").num(), 12.5);
    EXPECT_EQ(dtos(FIELD_GET("WHEN").date()), "19991231");
    EXPECT_TRUE(FIELD_GET("OK").logical());
    // 1500 characters run over three blocks of 512, so the read must go on past a block's end.
    EXPECT_EQ(FIELD_GET("NOTE").text(), std::string(1500, 'x'));
    SKIP();
    EXPECT_EQ(FIELD_GET("QTY").num(), -3);
    EXPECT_FALSE(FIELD_GET("OK").logical());
    EXPECT_EQ(FIELD_GET("NOTE").text(), "short memo");
    // and what this side changes in their table, they read back
    REPLACE("NOTE", Value("changed here"));
    // Indexing after the change checks that building an index leaves their table readable; USE()
    // closes it before Perl opens it.
    INDEX_ON("NAME", "THEIRS");
    USE();
    EXPECT_EQ(run_perl(R"(
use XBase;
my $t = XBase->new("theirs.dbf") or die XBase->errstr;
my ($del, $note) = $t->get_record(1, "NOTE");
print $note;
)"), "changed here");
}

}  // namespace
}  // namespace vk
