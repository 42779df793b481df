#include "tables/ops/maintenance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "formats/dbt.h"
#include "table_fixture.h"
#include "tables/workarea.h"

namespace vk {
namespace {

using MaintenanceTest = test::TableOpsTest;

// Gives -1 for a file that cannot be found, which no expected size equals.
long file_size(const char* p) {
    struct stat st;
    return stat(p, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// NOTES: five records, each with a memo of 600 bytes (two blocks) naming it.
void notes_table() {
    // A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(DBCREATE("NOTES", {{"ID", 'N', 2, 0}, {"TEXT", 'M', 10, 0}}));
    ASSERT_TRUE(USE("NOTES"));
    for (int i = 1; i <= 5; ++i) {
        APPEND_BLANK();
        REPLACE("ID", Value(i));
        // 597 letters and a mark such as "#3#" make the 600 bytes. The letter differs from record
        // to record, so a memo mixed with another one's blocks would show.
        REPLACE("TEXT", Value(std::string(597, 'a' + static_cast<char>(i)) + "#" + std::to_string(i) + "#"));
    }
}

std::string ids_and_memos() {
    std::string s;
    // Follows the index in use, so the text also tells the order. The substr skips the 597 letters
    // and needs a memo at least that long.
    for (GO_TOP(); !EOF_(); SKIP())
        s += std::to_string(static_cast<int>(FIELD_GET("ID").num())) + ":" + FIELD_GET("TEXT").text().substr(597) + " ";
    return s;
}

TEST_F(MaintenanceTest, PackRemovesDeletedRecordsCompactsTheMemoAndRebuildsTheIndexes) {
    notes_table();
    // The key falls as ID rises, so the index order is the reverse of the record order and the two
    // cannot be confused.
    INDEX_ON("STR(10 - ID, 2)", "BYID");
    for (int n : {2, 4}) {
        GOTO(n);
        DELETE();
    }
    GOTO(3);
    REPLACE("TEXT", Value(std::string(597, 'z') + "#3'"));  // the old text of 3 is now garbage too
    const long memo_before = file_size("NOTES.DBT");
    SET_FILTER("ID > 0");
    ASSERT_TRUE(pack(t.rt()));
    EXPECT_EQ(LASTREC(), 3);
    EXPECT_EQ(ids_and_memos(), "5:#5# 3:#3' 1:#1# ") << "in the index's order";
    // One block for the header and two for each of the three remaining memos.
    EXPECT_EQ(file_size("NOTES.DBT"), static_cast<long>(kMemoBlock) * (1 + 3 * 2));
    EXPECT_LT(file_size("NOTES.DBT"), memo_before);
    EXPECT_EQ(DBFILTER(), "ID > 0") << "the filter stays";
    // Key " 7" is 10 - 3, so it finds ID 3. That was record 3 and is record 2 now, which shows
    // that the index was rebuilt with the new numbers.
    EXPECT_TRUE(SEEK(Value(" 7")));
    EXPECT_EQ(RECNO(), 2);
    EXPECT_FALSE(FILE("NOTES.DBF.packing"));
}

// A table without memos is copied as it stands, in reads of many records:
// the records kept come out in order across the reads' edges.
TEST_F(MaintenanceTest, PackWithoutMemosKeepsTheOthersInOrder) {
    ASSERT_TRUE(DBCREATE("MANY", {{"ID", 'N', 6, 0}, {"NAME", 'C', 30, 0}}));
    ASSERT_TRUE(USE("MANY"));
    const int count = 12000;  // 37 bytes a record: more than one read of 256 KiB
    for (int i = 1; i <= count; ++i) {
        APPEND_BLANK();
        REPLACE("ID", Value(i));
        REPLACE("NAME", Value("name " + std::to_string(i)));
        if (i % 3 == 0) DELETE();
    }
    ASSERT_TRUE(pack(t.rt()));
    ASSERT_EQ(LASTREC(), count - count / 3);
    int want = 1, seen = 0;
    for (GO_TOP(); !EOF_(); SKIP(), ++want, ++seen) {
        if (want % 3 == 0) ++want;
        ASSERT_EQ(static_cast<int>(FIELD_GET("ID").num()), want);
        ASSERT_EQ(trim(FIELD_GET("NAME").text()), "name " + std::to_string(want));
        ASSERT_FALSE(DELETED());
    }
    EXPECT_EQ(seen, count - count / 3);
}

TEST_F(MaintenanceTest, ZapLeavesNoRecordsAndEmptyFiles) {
    notes_table();
    INDEX_ON("ID", "BYID");
    ASSERT_TRUE(zap(t.rt()));
    EXPECT_EQ(LASTREC(), 0);
    EXPECT_TRUE(EOF_());
    // Only the header block of the memo file is left.
    EXPECT_EQ(file_size("NOTES.DBT"), static_cast<long>(kMemoBlock));
    EXPECT_EQ(file_size("BYID.NTX"), 2048);
    APPEND_BLANK();
    REPLACE("ID", Value(7));
    REPLACE("TEXT", Value("new"));
    // The record added after ZAP is found by SEEK, so the index stays open and is kept up to date.
    EXPECT_TRUE(SEEK(Value(7)));
    EXPECT_EQ(FIELD_GET("TEXT").text(), "new");
}

TEST_F(MaintenanceTest, APackCutShortLeavesTheOldPairOrFinishesTheNewOneAtTheNextOpen) {
    // The state a PACK leaves at each point it can be stopped: which of the
    // new files exist under their ".packing" names, the memo already moved.
    struct Case {
        const char* label;
        bool new_memo_beside, new_table_beside, memo_moved;
        const char* expect;
    } cases[] = {
        {"while writing the memo", true, false, false, "1:#1# 2:#2# 3:#3# 4:#4# 5:#5# "},
        {"both written", true, true, false, "1:#1# 3:#3# 5:#5# "},
        {"memo moved", false, true, true, "1:#1# 3:#3# 5:#5# "},
    };
    for (const Case& c : cases) {
        notes_table();
        for (int n : {2, 4}) {
            GOTO(n);
            DELETE();
        }
        USE();
        // A packed copy made by hand, then the state the case describes.
        ASSERT_TRUE(USE("NOTES"));
        // Read before PACK, with records 2 and 4 marked as deleted but still there; that is why
        // the first case expects all five.
        std::string old_table = test::read_file("NOTES.DBF"), old_memo = test::read_file("NOTES.DBT");
        // Makes a genuine packed pair to copy from; the old files are then put back over it.
        ASSERT_TRUE(pack(t.rt()));
        USE();
        std::string new_table = test::read_file("NOTES.DBF"), new_memo = test::read_file("NOTES.DBT");
        test::write_file("NOTES.DBF", old_table);
        // Once the new memo has taken the old one's name, the old table no longer fits it, so the
        // only way on is to finish with the new table.
        test::write_file("NOTES.DBT", c.memo_moved ? new_memo : old_memo);
        // Without a new table beside it the memo counts as half written, so it is cut to 700
        // bytes. The new table's presence is what tells that both files are complete.
        if (c.new_memo_beside) test::write_file("NOTES.DBT.packing", c.new_table_beside ? new_memo : new_memo.substr(0, 700));
        if (c.new_table_beside) test::write_file("NOTES.DBF.packing", new_table);
        ASSERT_TRUE(USE("NOTES")) << c.label;
        EXPECT_EQ(ids_and_memos(), c.expect) << c.label;
        EXPECT_FALSE(FILE("NOTES.DBF.packing")) << c.label;
        EXPECT_FALSE(FILE("NOTES.DBT.packing")) << c.label;
        USE();
    }
}

// Another program's USE while a PACK holds the table fails for sharing and
// leaves the packing files alone; once the table is free, the next USE
// finishes what a killed PACK left.
TEST_F(MaintenanceTest, OnlyTheProgramHoldingTheTableFinishesAnInterruptedPack) {
    notes_table();
    for (int n : {2, 4}) {
        GOTO(n);
        DELETE();
    }
    USE();
    const std::string old_table = test::read_file("NOTES.DBF"), old_memo = test::read_file("NOTES.DBT");
    ASSERT_TRUE(USE("NOTES"));
    ASSERT_TRUE(pack(t.rt()));
    USE();
    const std::string new_table = test::read_file("NOTES.DBF"), new_memo = test::read_file("NOTES.DBT");
    test::write_file("NOTES.DBF", old_table);
    test::write_file("NOTES.DBT", old_memo);

    ASSERT_TRUE(USE("NOTES"));  // the packer, between writing its files and moving them
    test::write_file("NOTES.DBT.packing", new_memo);
    test::write_file("NOTES.DBF.packing", new_table);
    {
        test::TestRuntime other;
        other.rt().settings().default_dir = t.rt().settings().default_dir;
        other.rt().procs().define("OPEN_ERROR", [](Args&) { return Value(false); });
        EXPECT_FALSE(USE("NOTES"));
        EXPECT_TRUE(NETERR());
        EXPECT_TRUE(test::read_file("NOTES.DBF.packing") == new_table);
        EXPECT_TRUE(test::read_file("NOTES.DBT.packing") == new_memo);
        EXPECT_TRUE(test::read_file("NOTES.DBT") == old_memo);
    }
    USE();
    ASSERT_TRUE(USE("NOTES"));
    EXPECT_EQ(ids_and_memos(), "1:#1# 3:#3# 5:#5# ");
    EXPECT_FALSE(FILE("NOTES.DBF.packing"));
}

TEST_F(MaintenanceTest, ReindexAndUniqueIndexes) {
    five_people();
    // The third argument asks for a unique index. Eve shares Bergen with Bob, and Cid shares Oslo
    // with Ann, so both are left out.
    INDEX_ON("CITY", "CITIES", true);
    std::string seen;
    for (GO_TOP(); !EOF_(); SKIP()) seen += name() + " ";
    EXPECT_EQ(seen, "Bob Dee Ann ") << "one record for each city, the first of it";
    APPEND_BLANK();
    REPLACE("NAME", Value("Fay"));
    REPLACE("CITY", Value("Oslo"));  // a city already in: the index does not take it
    APPEND_BLANK();
    REPLACE("NAME", Value("Gus"));
    REPLACE("CITY", Value("Alta"));
    seen.clear();
    for (GO_TOP(); !EOF_(); SKIP()) seen += name() + " ";
    EXPECT_EQ(seen, "Gus Bob Dee Ann ");
    GOTO(1);
    // A deleted record keeps its place in the index: after REINDEX Ann still stands for Oslo, not
    // Cid.
    DELETE();
    ASSERT_TRUE(t.rt().areas().reindex());
    seen.clear();
    for (GO_TOP(); !EOF_(); SKIP()) seen += name() + " ";
    EXPECT_EQ(seen, "Gus Bob Dee Ann ") << "REINDEX keeps the index unique";

    SET(Setting::Unique, true);
    INDEX_ON("CITY", "CITIES2");
    seen.clear();
    for (GO_TOP(); !EOF_(); SKIP()) seen += name() + " ";
    EXPECT_EQ(seen, "Gus Bob Dee Ann ") << "SET UNIQUE ON makes a new index unique";
}

}  // namespace
}  // namespace vk
