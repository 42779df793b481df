#include "formats/dbf.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "data_fixture.h"
#include "formats/data_error.h"
#include "formats/dates.h"

namespace vk {
namespace {

using test::DataTest;
using DbfTest = DataTest;

// A table written by hand the way other programs leave them: lower-case
// name, a 0x00 after the 0x0D, no final 0x1A.
std::string foreign_table() {
    std::string h(32, '\0');
    h[0] = 0x03;
    h[4] = 2;                    // two records
    h[8] = static_cast<char>(32 + 2 * 32 + 2);  // header with one spare byte
    h[10] = 1 + 5 + 4;
    auto field = [](const char* name, char type, int len, int dec) {
        std::string d(32, '\0');
        std::memcpy(d.data(), name, std::strlen(name));
        d[11] = type;
        d[16] = static_cast<char>(len);
        d[17] = static_cast<char>(dec);
        return d;
    };
    return h + field("name", 'C', 5, 0) + field("QTY", 'N', 4, 1) + "\x0d" + std::string(1, '\0') +
           " abc  12.5" + "*xy       ";  // the second record's QTY is blank
}

TEST_F(DbfTest, EveryFieldTypeRoundTripsThroughTheFile) {
    use_data_dir();
    ASSERT_TRUE(DBCREATE("PRG", prg_fields()));
    ASSERT_TRUE(USE("PRG"));
    APPEND_BLANK();
    Date d = date_from_civil(2023, 12, 31);
    EXPECT_TRUE(REPLACE("PRGNAME", Value("FOO")));
    EXPECT_TRUE(REPLACE("DATE", Value(d)));
    EXPECT_TRUE(REPLACE("VN", Value(42)));
    EXPECT_TRUE(REPLACE("PRG", Value("? 1\r\n? 2\r\n")));
    APPEND_BLANK();  // a second record left blank
    USE();
    ASSERT_TRUE(USE("prg"));  // names match without regard to case
    EXPECT_EQ(FIELD_GET("PRGNAME").text(), "FOO     ");
    EXPECT_EQ(FIELD_GET("date").date(), d);
    EXPECT_EQ(FIELD_GET("VN").num(), 42);
    EXPECT_EQ(FIELD_GET("PRG").text(), "? 1\r\n? 2\r\n");
    EXPECT_EQ(FIELD_GET("PRG").type(), Type::Memo);
    SKIP();
    EXPECT_EQ(FIELD_GET("PRGNAME").text(), std::string(8, ' '));
    EXPECT_TRUE(FIELD_GET("DATE").date().empty());
    EXPECT_EQ(FIELD_GET("VN").num(), 0);
    EXPECT_EQ(FIELD_GET("HOLDVAR").text(), "");
    EXPECT_TRUE(FIELD_GET("NOSUCH").is_undefined());
}

TEST_F(DbfTest, LogicalFieldsReadEveryMarkOtherWritersUse) {
    ASSERT_TRUE(DBCREATE("L", {{"OK", 'L', 1, 0}}));
    ASSERT_TRUE(USE("L"));
    const char* marks = "TFYN? t";
    for (int i = 0; marks[i]; ++i) APPEND_BLANK();
    USE();
    std::string bytes = test::read_file("L.DBF");
    for (int i = 0; marks[i]; ++i) bytes[32 + 32 + 1 + 2 * static_cast<std::size_t>(i) + 1] = marks[i];
    test::write_file("L.DBF", bytes);
    ASSERT_TRUE(USE("L"));
    std::string got;
    for (GO_TOP(); !EOF_(); SKIP()) got += FIELD_GET("OK").logical() ? 'T' : 'F';
    EXPECT_EQ(got, "TFTFFFT");
    GO_TOP();
    REPLACE("OK", Value(false));
    EXPECT_EQ(test::read_file("L.DBF")[32 + 32 + 1 + 1], 'F');
}

TEST_F(DbfTest, LayoutOnDiskIsDbaseThree) {
    t.clock().set_wall(1991, 7, 4, 12, 0, 0);
    ASSERT_TRUE(DBCREATE("P", prg_fields()));
    ASSERT_TRUE(USE("P"));
    APPEND_BLANK();
    REPLACE("PRGNAME", Value("ABC"));
    REPLACE("VN", Value(7));
    USE();
    std::string b = test::read_file("P.DBF");
    const int header = 32 + 32 * 6 + 1, record = 1 + 8 + 30 + 8 + 10 + 10 + 3;
    ASSERT_EQ(b.size(), static_cast<std::size_t>(header + record + 1));
    EXPECT_EQ(static_cast<unsigned char>(b[0]), 0x83);  // memo fields
    EXPECT_EQ(b[1], 91);
    EXPECT_EQ(b[2], 7);
    EXPECT_EQ(b[3], 4);
    EXPECT_EQ(b[4], 1);
    EXPECT_EQ(static_cast<unsigned char>(b[8]) | (static_cast<unsigned char>(b[9]) << 8), header);
    EXPECT_EQ(static_cast<unsigned char>(b[10]), record);
    EXPECT_EQ(b.substr(32, 8), std::string("PRGNAME\0", 8));
    EXPECT_EQ(b[32 + 11], 'C');
    EXPECT_EQ(b[header - 1], 0x0D);
    EXPECT_EQ(b.substr(header, 1 + 8), " ABC     ");
    EXPECT_EQ(b.substr(header + record - 3, 3), "  7");
    EXPECT_EQ(b.back(), 0x1A);
}

TEST_F(DbfTest, TablesOtherProgramsLeaveAreReadAsStored) {
    test::write_file("stock.dbf", foreign_table());
    ASSERT_TRUE(USE("STOCK"));
    EXPECT_EQ(DBF(), "STOCK");
    EXPECT_EQ(LASTREC(), 2);
    EXPECT_EQ(FIELD_GET("NAME").text(), "abc  ");
    EXPECT_EQ(FIELD_GET("QTY").num(), 12.5);
    EXPECT_EQ(FIELD_GET("QTY").decimals(), 1);
    EXPECT_FALSE(DELETED());
    SKIP();
    EXPECT_TRUE(DELETED());
    EXPECT_EQ(FIELD_GET("QTY").num(), 0);
    APPEND_BLANK();  // and writing goes on where the records end
    REPLACE("NAME", Value("new"));
    USE();
    ASSERT_TRUE(USE("stock.dbf"));
    GOTO(3);
    EXPECT_EQ(FIELD_GET("NAME").text(), "new  ");
}

TEST_F(DbfTest, DamagedTablesGiveCorruptedTableAndNoArea) {
    std::string good = foreign_table();
    struct Case { const char* what; std::string bytes; } cases[] = {
        {"cut in the header", good.substr(0, 20)},
        {"foreign file", "PK\x03\x04 this is a zip archive, not a table at all......................."},
        {"fewer records than counted", good.substr(0, good.size() - 12)},
        {"field of unknown type", [&] { std::string s = good; s[32 + 11] = 'X'; return s; }()},
        {"fields longer than the record", [&] { std::string s = good; s[10] = 3; return s; }()},
        {"dBASE IV with memo", [&] { std::string s = good; s[0] = static_cast<char>(0x8B); return s; }()},
        {"dBASE IV SQL table", [&] { std::string s = good; s[0] = static_cast<char>(0x43); return s; }()},
        {"Visual FoxPro", [&] { std::string s = good; s[0] = 0x30; return s; }()},
        {"FoxPro with memo", [&] { std::string s = good; s[0] = static_cast<char>(0xF5); return s; }()},
        {"version 4", [&] { std::string s = good; s[0] = 0x04; return s; }()},
    };
    record_errors("DB_ERROR");
    for (const Case& c : cases) {
        errors.clear();
        test::write_file("BAD.DBF", c.bytes);
        EXPECT_FALSE(USE("BAD")) << c.what;
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "corrupted table (BAD.DBF)") << c.what;
        EXPECT_EQ(DBF(), "") << c.what;
    }
}

// A header that counts fewer records than the file holds (an append cut
// short before its header was written, or another program's doing): the
// records behind the count are kept and counted, and a new record goes
// after them, never over them.
TEST_F(DbfTest, RecordsBehindTheHeadersCountAreKeptNotWrittenOver) {
    std::string bytes = foreign_table() + " def   7.0" + "\x1a";
    bytes[4] = 1;  // counts one of three
    test::write_file("STOCK.DBF", bytes);
    ASSERT_TRUE(USE("STOCK"));
    EXPECT_EQ(LASTREC(), 3);
    APPEND_BLANK();
    REPLACE("NAME", Value("new"));
    USE();
    std::string after = test::read_file("STOCK.DBF");
    EXPECT_EQ(static_cast<unsigned char>(after[4]), 4);
    ASSERT_TRUE(USE("STOCK"));
    std::string names;
    for (GO_TOP(); !EOF_(); SKIP()) names += FIELD_GET("NAME").text() + "|";
    EXPECT_EQ(names, "abc  |xy   |def  |new  |");
}

TEST_F(DbfTest, MissingTableIsAnOpenErrorThatRetriesOrSkips) {
    std::vector<int> dos;
    bool answer = true;
    std::string name = "NONE.DBF";
    t.rt().procs().define("OPEN_ERROR", [&](Args& a) {
        dos.push_back(DOSERROR());
        EXPECT_EQ(arg(a, 2).text(), "open error");
        EXPECT_NE(arg(a, 4).text().find(name), std::string::npos);
        EXPECT_EQ(arg(a, 3).text(), "USE");
        if (dos.size() == 2) test::write_file("NONE.DBF", foreign_table());
        return Value(answer);
    });
    EXPECT_TRUE(USE("NONE"));  // asked twice; the table was there the second time round
    EXPECT_EQ(dos, (std::vector<int>{2, 2}));
    EXPECT_EQ(DOSERROR(), 0);
    USE();
    answer = false;
    name = "OTHER.DBF";
    dos.clear();
    EXPECT_FALSE(USE("OTHER"));
    EXPECT_EQ(dos.size(), 1u);
    EXPECT_EQ(DBF(), "");
}

TEST_F(DbfTest, ReplaceOfTheWrongTypeIsATypeMismatchAndChangesNothing) {
    record_errors("EXPR_ERROR");
    ASSERT_TRUE(DBCREATE("P", prg_fields()));
    ASSERT_TRUE(USE("P"));
    APPEND_BLANK();
    EXPECT_FALSE(REPLACE("VN", Value("12")));
    EXPECT_FALSE(REPLACE("PRGNAME", Value(3)));
    EXPECT_EQ(errors, (std::vector<std::string>{"type mismatch|VN", "type mismatch|PRGNAME"}));
    EXPECT_EQ(FIELD_GET("VN").num(), 0);
    EXPECT_TRUE(REPLACE("VN", Value(12345)));  // too wide for N(3): stored as asterisks, read as 0
    EXPECT_EQ(test::read_file("P.DBF").substr(32 + 32 * 6 + 1 + 1 + 8 + 30 + 8 + 20, 3), "***");
}

// Records written under a hold reach the file in runs: a run goes when a
// record does not follow it, when the table grows, or when the last hold
// ends; until then reads see the held records and the file the old ones.
TEST_F(DbfTest, HeldWritesReachTheFileInRunsAndReadsSeeThemMeanwhile) {
    const Date today = date_from_civil(2024, 5, 6);
    DbfFile t = DbfFile::create("H.DBF", {{"C", 'C', 3, 0}}, today);
    for (const char* r : {" aaa", " bbb", " ccc", " ddd"}) t.append(r, today);
    const std::size_t header = 32 + 32 + 1, len = 4;
    auto on_disk = [&](uint32_t n) { return test::read_file("H.DBF").substr(header + (n - 1) * len, len); };
    auto read = [&](uint32_t first, uint32_t count) {
        std::string out;
        t.read_records(first, count, out);
        return out;
    };

    t.hold_writes();
    t.write_record(2, " BBB", today);
    t.write_record(3, " CCC", today);
    t.write_record(2, "*BBB", today);  // within the run: changed where it is held
    EXPECT_EQ(on_disk(2) + on_disk(3), " bbb ccc");
    EXPECT_EQ(read(1, 4), " aaa*BBB CCC ddd");
    EXPECT_EQ(read(3, 1), " CCC");

    t.hold_writes();                      // a command within the command
    t.write_record(1, " AAA", today);     // before the run: the run goes first
    EXPECT_EQ(on_disk(2) + on_disk(3), "*BBB CCC");
    EXPECT_EQ(on_disk(1), " aaa");
    t.release_writes();                   // the outer hold still holds
    EXPECT_EQ(on_disk(1), " aaa");
    EXPECT_EQ(t.append(" eee", today), 5u);  // the table grows: what is held goes first
    EXPECT_EQ(on_disk(1), " AAA");
    t.write_record(4, " DDD", today);
    EXPECT_EQ(on_disk(4), " ddd");
    t.release_writes();
    EXPECT_FALSE(t.holds_writes());
    EXPECT_EQ(test::read_file("H.DBF").substr(header), " AAA*BBB CCC DDD eee\x1a");

    // Without a hold every record is written at once.
    t.write_record(5, " EEE", today);
    EXPECT_EQ(on_disk(5), " EEE");
}

TEST_F(DbfTest, AHeldRunThatCannotBeWrittenIsAWriteErrorAndStaysHeld) {
    const Date today = date_from_civil(2024, 5, 6);
    DbfFile t = DbfFile::create("H.DBF", {{"C", 'C', 3, 0}}, today);
    t.append(" aaa", today);
    t.hold_writes();
    t.write_record(1, " AAA", today);
    ::close(t.descriptor().get());
    try {
        t.release_writes();
        ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.kind, DataError::Kind::Write);
    }
    EXPECT_TRUE(t.holds_writes());  // for the close to try again and report
    // The number now names /dev/null, so that the table's last try writes nowhere.
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, t.descriptor().get());
    ::close(devnull);
}

}  // namespace
}  // namespace vk
