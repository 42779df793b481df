/*
 * Checks the commands that copy, describe and rebuild a table's structure. A structure goes from
 * an open table into a table with one record per field, is edited there, and comes back as a new
 * table through create_from. Structures are compared as one line of text made by described. The
 * other tests feed create_from records that describe no valid field, and compare the printed
 * listing line by line.
 */
#include "tables/ops/structure.h"

#include <gtest/gtest.h>

#include "table_fixture.h"
#include "tables/workarea.h"

namespace vk {
namespace {

using StructureTest = test::TableOpsTest;

// Writes each field as name, type, length.decimals and a blank, such as "PRICE N9.2 ". The type is
// a char added to a string, so it appears as its letter and not as a number.
std::string described(const std::vector<FieldDesc>& fields) {
    std::string s;
    for (const FieldDesc& f : fields) s += f.name + " " + f.type + std::to_string(f.length) + "." + std::to_string(f.decimals) + " ";
    return s;
}

// The reference belongs to the table now open in the current area, so call this again after each
// USE or SELECT.
const std::vector<FieldDesc>& fields_here() { return rt().areas().current()->table().fields(); }

TEST_F(StructureTest, StructureCopiedPlainAndExtendedAndBuiltBack) {
    // A width of 300 does not fit in one byte, so NAME shows that long character fields survive
    // each way of copying.
    ASSERT_TRUE(DBCREATE("ORIG", {{"NAME", 'C', 300, 0}, {"PRICE", 'N', 9, 2}, {"WHEN", 'D', 8, 0}, {"OK", 'L', 1, 0},
                                  {"NOTE", 'M', 10, 0}}));
    ASSERT_TRUE(USE("ORIG"));
    APPEND_BLANK();
    const std::string all = "NAME C300.0 PRICE N9.2 WHEN D8.0 OK L1.0 NOTE M10.0 ";
    ASSERT_EQ(described(fields_here()), all);

    // The list sets the order of the new fields, and its names match in either case.
    ASSERT_TRUE(copy_structure(t.rt(), "EMPTY", {"PRICE", "name"}));
    ASSERT_TRUE(copy_structure_extended(t.rt(), "EXT"));
    SELECT(2);
    ASSERT_TRUE(USE("EMPTY"));
    EXPECT_EQ(described(fields_here()), "PRICE N9.2 NAME C300.0 ");
    EXPECT_EQ(LASTREC(), 0);
    ASSERT_TRUE(USE("EXT"));
    EXPECT_EQ(described(fields_here()), "FIELD_NAME C10.0 FIELD_TYPE C1.0 FIELD_LEN N3.0 FIELD_DEC N3.0 ");
    EXPECT_EQ(LASTREC(), 5);
    GOTO(5);
    // Record 5 describes NOTE. Renaming it shows that REBUILT is made from these records and not
    // from ORIG.
    REPLACE("FIELD_NAME", Value("REMARK"));
    USE();
    ASSERT_TRUE(create_from(t.rt(), "REBUILT", "EXT"));
    EXPECT_EQ(DBF(), "REBUILT");  // opened in the current area
    EXPECT_EQ(described(fields_here()), "NAME C300.0 PRICE N9.2 WHEN D8.0 OK L1.0 REMARK M10.0 ");
    // The memo field needs a memo file beside the table.
    EXPECT_TRUE(FILE("REBUILT.DBT"));

    ASSERT_TRUE(create_structure_table(t.rt(), "NEWSTRU"));
    EXPECT_EQ(DBF(), "NEWSTRU");
    EXPECT_EQ(described(fields_here()), "FIELD_NAME C10.0 FIELD_TYPE C1.0 FIELD_LEN N3.0 FIELD_DEC N3.0 ");
}

TEST_F(StructureTest, CreateFromRefusesARecordThatDescribesNoField) {
    // The rows give an empty name, a name that starts with a digit, an unknown type, a zero width,
    // a number that is too wide, and 4 decimals in 5 places, where the point takes the last place
    // and no digit fits before it.
    struct Case {
        const char* name;
        const char* type;
        int len, dec;
    } cases[] = {{"", "C", 10, 0}, {"9LIVES", "C", 10, 0}, {"X", "Q", 5, 0}, {"X", "C", 0, 0}, {"X", "N", 30, 0}, {"X", "N", 5, 4}};
    record_errors(kDbError);
    for (const Case& c : cases) {
        ASSERT_TRUE(DBCREATE("BAD", structure_extended_fields()));
        ASSERT_TRUE(USE("BAD"));
        APPEND_BLANK();
        // A valid first record shows that one bad record refuses the whole structure.
        REPLACE("FIELD_NAME", Value("GOOD"));
        REPLACE("FIELD_TYPE", Value("C"));
        REPLACE("FIELD_LEN", Value(5));
        APPEND_BLANK();
        REPLACE("FIELD_NAME", Value(c.name));
        REPLACE("FIELD_TYPE", Value(c.type));
        REPLACE("FIELD_LEN", Value(c.len));
        REPLACE("FIELD_DEC", Value(c.dec));
        USE();
        errors.clear();
        EXPECT_FALSE(create_from(t.rt(), "NEWT", "BAD")) << c.name << c.type << c.len;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "invalid field in structure");
        EXPECT_FALSE(FILE("NEWT.DBF"));
    }
}

TEST_F(StructureTest, DisplayStructureListsTheFieldsAndTheRecordWidth) {
    // Set before the table is made, because the listing prints the table's update date.
    t.clock().set_wall(2026, 12, 21, 10, 0, 0);
    five_people();
    std::vector<std::string> lines;
    display_structure(t.rt(), [&](std::string_view l) { lines.emplace_back(l); });
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].substr(0, 24), "Structure for database: ");
    EXPECT_NE(lines[0].find("PEOPLE.DBF"), std::string::npos);
    EXPECT_EQ(lines[1], "Number of data records:       5");
    EXPECT_EQ(lines[2], "Date of last update   : 12/21/26");
    EXPECT_EQ(lines[3], "Field  Field Name  Type       Width    Dec");
    EXPECT_EQ(lines[4], "    1  NAME        Character     10");
    EXPECT_EQ(lines[5], "    2  AGE         Numeric        3      0");
    EXPECT_EQ(lines[6], "    3  CITY        Character      8");
    // The total is 10 + 3 + 8 and one byte for the deletion flag.
    EXPECT_EQ(lines[7], "** Total **                         22");
}

}  // namespace
}  // namespace vk
