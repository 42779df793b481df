/*
 * Checks copying records out to tables and text files and appending them back. Most tests copy
 * from area 1, open the result in area 2 and compare its contents as text, often through rows.
 * TableWriter is also driven directly with enough records to go beyond one piece of its buffer.
 * The remaining tests cover fields that differ between source and target, refused copies and memo
 * fields.
 */
#include "tables/ops/transfer.h"

#include <gtest/gtest.h>

#include "table_fixture.h"
#include "tables/ops/table_writer.h"
#include "tables/workarea.h"

namespace vk {
namespace {

using TransferTest = test::TableOpsTest;

// "name age city" of every record of the current area, deleted ones with a '*'.
std::string rows() {
    std::string s;
    // SKIP passes over deleted records while the Deleted setting is on, so turn it off first if
    // the '*' marks are to show. The area is left past the end.
    for (GOTO(1); !EOF_(); SKIP()) {
        s += (DELETED() ? "*" : "") + trim(FIELD_GET("NAME").text());
        Value age = FIELD_GET("AGE");
        // A table without AGE or CITY gives a value of another type here, and that part is left
        // out: "Ann Oslo".
        if (age.is_number()) s += " " + std::to_string(static_cast<int>(age.num()));
        Value city = FIELD_GET("CITY");
        if (city.is_text()) s += " " + trim(city.text());
        s += "\n";
    }
    return s;
}

TEST_F(TransferTest, CopyToATableTakesTheScopeTheFieldsAndTheDeletionMarks) {
    five_people();
    GOTO(3);
    DELETE();
    Scope s;
    // The area stands on record 3, yet Ann is copied too, because FOR without a scope starts from
    // the top. Cid is deleted but still counts among the 3.
    s.for_cond = cond("AGE > 30");
    EXPECT_EQ(copy_to(t.rt(), "OLDER", {}, s, TextFormat::dbf()), 3u);
    EXPECT_EQ(copy_to(t.rt(), "NAMES", {"name", "CITY"}, Scope::all(), TextFormat::dbf()), 5u);
    SET(Setting::Deleted, true);
    EXPECT_EQ(copy_to(t.rt(), "LIVE", {}, Scope::all(), TextFormat::dbf()), 4u);
    SELECT(2);
    ASSERT_TRUE(USE("OLDER"));
    // With the setting off, a deleted Cid in LIVE would be listed, so the four rows found there
    // show that he was never copied.
    SET(Setting::Deleted, false);
    EXPECT_EQ(rows(), "Ann 34 Oslo\n*Cid 41 Oslo\nEve 52 Bergen\n");
    ASSERT_TRUE(USE("NAMES"));
    EXPECT_EQ(t.rt().areas().current()->table().fields().size(), 2u);
    EXPECT_EQ(rows(), "Ann Oslo\nBob Bergen\n*Cid Oslo\nDee Molde\nEve Bergen\n");
    ASSERT_TRUE(USE("LIVE"));
    EXPECT_EQ(rows(), "Ann 34 Oslo\nBob 25 Bergen\nDee 19 Molde\nEve 52 Bergen\n");
}

// A table of several MiB is held in pieces and written piece by piece:
// the file holds every record in order, as the table's bytes give it.
TEST_F(TransferTest, ATableLargerThanItsPiecesIsWrittenWholeAndInOrder) {
    use_data_dir();
    const std::string path = t.rt().areas().table_path("MANY", "DBF");
    TableWriter out(path, people_fields(), t.rt().clock().today());
    constexpr int kRecords = 150000;  // 22 bytes each: about 3 MiB
    for (int i = 1; i <= kRecords; ++i) {
        std::string name = "N" + std::to_string(i);
        if (i % 3 == 0) {
            out.add({Value(name), Value(i % 1000), Value("Oslo")}, i % 7 == 0);
        } else {
            // Laid out as on disk: a blank for "not deleted", the name filled to 10, the age in 3
            // and the city in 8, together 22 bytes. The string ends with this pass of the loop, so
            // add_raw has to take its bytes at once.
            std::string rec = " " + name + std::string(10 - name.size(), ' ') + "  1Bergen  ";
            // Twelve bytes hold the flag, the name and the first blank of the age, which leaves 10
            // bytes to be filled, the whole city among them.
            out.add_raw(i % 5 == 0 ? std::string_view(rec).substr(0, 12) : std::string_view(rec));  // short ones padded
        }
    }
    out.commit();
    const std::string bytes = test::read_file(path);
    EXPECT_EQ(bytes, out.table_bytes());
    ASSERT_TRUE(USE("MANY"));
    EXPECT_EQ(LASTREC(), kRecords);
    GOTO(kRecords);
    EXPECT_EQ(name(), "N" + std::to_string(kRecords));
    EXPECT_EQ(FIELD_GET("AGE").num(), kRecords % 1000);
    // 149990 leaves 2 when divided by 3 and nothing when divided by 5, which leads to the short
    // form.
    GOTO(kRecords - 10);  // 149990: by add_raw, cut short after the name
    EXPECT_EQ(name(), "N149990");
    EXPECT_EQ(FIELD_GET("CITY").text(), std::string(8, ' '));
    // 149982 is divisible by 3 and by 7 (7 * 21426).
    GOTO(kRecords - 18);  // 149982: by add, deleted
    EXPECT_TRUE(DELETED());
    EXPECT_EQ(name(), "N149982");
}

TEST_F(TransferTest, CopyToTextFilesAndAppendThemBack) {
    five_people();
    Scope s = Scope::next(2);
    struct Case {
        const char* label;
        TextFormat fmt;
        const char* file;
        // SDF keeps the full field widths with nothing between them, while the delimited forms
        // trim the values. Lines end in CR LF, and the byte 1A closes the file.
        const char* bytes;
    } cases[] = {
        {"SDF", TextFormat::sdf(), "P.TXT", "Ann        34Oslo    \r\nBob        25Bergen  \r\n\x1a"},
        {"DELIMITED", TextFormat::delimited(), "P2.TXT", "\"Ann\",34,\"Oslo\"\r\n\"Bob\",25,\"Bergen\"\r\n\x1a"},
        {"DELIMITED WITH |", TextFormat::delimited('|'), "P3.TXT", "|Ann|,34,|Oslo|\r\n|Bob|,25,|Bergen|\r\n\x1a"},
        {"DELIMITED WITH BLANK", TextFormat::delimited_blank(), "P4.TXT", "Ann 34 Oslo\r\nBob 25 Bergen\r\n\x1a"},
    };
    for (const Case& c : cases) {
        // A copy of NEXT 2 moves the area on, so without this the second format would not start at
        // Ann.
        GOTO(1);
        EXPECT_EQ(copy_to(t.rt(), c.file, {}, s, c.fmt), 2u) << c.label;
        EXPECT_EQ(test::read_file(c.file), c.bytes) << c.label;
    }
    SELECT(2);
    people({}, "BACK");
    // A count of 2 for each file also shows that the closing 1A is not taken for a record.
    for (const Case& c : cases) EXPECT_EQ(append_from(t.rt(), c.file, {}, {}, c.fmt), 2u) << c.label;
    EXPECT_EQ(rows(), "Ann 34 Oslo\nBob 25 Bergen\nAnn 34 Oslo\nBob 25 Bergen\nAnn 34 Oslo\nBob 25 Bergen\n"
                      "Ann 34 Oslo\nBob 25 Bergen\n");
}

TEST_F(TransferTest, AppendFromTakesFieldsByNameFitsTheirTypesAndJudgesForOnTheSource) {
    five_people();  // open in area 1 while it is read: it is read where it stands
    GOTO(4);
    SELECT(2);
    // CITY is narrower than in PEOPLE, AGE is text instead of a number, and NOTE has no
    // counterpart there.
    ASSERT_TRUE(DBCREATE("OTHER", {{"CITY", 'C', 3, 0}, {"AGE", 'C', 4, 0}, {"NOTE", 'M', 10, 0}}));
    ASSERT_TRUE(USE("OTHER"));
    INDEX_ON("CITY", "OCITY");
    // Neither part could be judged on the new record, where the city is "Ber" and AGE is text. Bob
    // and Eve pass by city, Dee by her 19 years.
    EXPECT_EQ(append_from(t.rt(), "PEOPLE", {}, cond("CITY = 'Bergen' .OR. AGE < 20"), TextFormat::dbf()), 3u);
    std::string got;
    for (GO_TOP(); !EOF_(); SKIP()) got += FIELD_GET("CITY").text() + "|" + FIELD_GET("AGE").text() + "\n";
    EXPECT_EQ(got, "Ber|25  \nBer|52  \nMol|19  \n") << "cut to the width, numbers as text, in the index's order";
    SELECT(1);
    EXPECT_EQ(RECNO(), 4) << "the source area did not move";
}

TEST_F(TransferTest, AMissingFieldOrTheTargetBeingOpenIsAnErrorAndWritesNothing) {
    five_people();
    record_errors(kUndefError);
    record_errors(kDbError);
    EXPECT_EQ(copy_to(t.rt(), "OUT", {"NAME", "SALARY"}, Scope::all(), TextFormat::dbf()), 0u);
    EXPECT_FALSE(FILE("OUT.DBF"));
    // The target is the very table being read; its five records must still be there afterwards.
    EXPECT_EQ(copy_to(t.rt(), "PEOPLE", {}, Scope::all(), TextFormat::dbf()), 0u);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "variable does not exist|SALARY");
    EXPECT_EQ(errors[1].substr(0, errors[1].find('|')), "file is in use");
    EXPECT_EQ(LASTREC(), 5);
}

TEST_F(TransferTest, MemosAreCopiedIntoTheNewTablesOwnMemoFile) {
    ASSERT_TRUE(DBCREATE("NOTES", {{"ID", 'N', 2, 0}, {"TEXT", 'M', 10, 0}}));
    ASSERT_TRUE(USE("NOTES"));
    // Longer than one 512-byte memo block, so the third memo is found only if the copy allows for
    // the blocks taken by the second.
    std::string long_text(1500, 'x');
    for (int i = 1; i <= 3; ++i) {
        APPEND_BLANK();
        REPLACE("ID", Value(i));
        REPLACE("TEXT", Value(i == 2 ? long_text : "memo " + std::to_string(i)));
    }
    EXPECT_EQ(copy_to(t.rt(), "COPY", {}, Scope::all(), TextFormat::dbf()), 3u);
    SELECT(2);
    ASSERT_TRUE(USE("COPY"));
    std::string got;
    for (GOTO(1); !EOF_(); SKIP()) got += std::to_string(FIELD_GET("TEXT").text().size()) + " ";
    // "memo 1" and "memo 3" have 6 characters each.
    EXPECT_EQ(got, "6 1500 6 ");
    GOTO(3);
    EXPECT_EQ(FIELD_GET("TEXT").text(), "memo 3");
}

}  // namespace
}  // namespace vk
