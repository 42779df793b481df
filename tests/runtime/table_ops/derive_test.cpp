/*
 * Checks the operations that write a new table from the current area (sort, total, join) and the
 * update that changes the current area from another one. A test fills its source tables, runs the
 * operation, and compares the number of records returned with the contents read back as text. The
 * reading back borrows area 9, so the sources stay open in areas 1 and 2, and the area to work on
 * must be selected before each operation.
 */
#include "tables/ops/derive.h"

#include <gtest/gtest.h>

#include "table_fixture.h"
#include "tables/workarea.h"

namespace vk {
namespace {

using DeriveTest = test::TableOpsTest;

// Every record of the table, opened in area 9 for the look: the fields'
// trimmed texts joined by "|", one record a line.
std::string table_rows(const char* table) {
    // The caller's area is selected again at the end, because the operations under test work on
    // whichever area is current.
    const int back = SELECT();
    SELECT(9);
    EXPECT_TRUE(USE(table));
    std::string s;
    const auto& fields = rt().areas().current()->table().fields();
    for (GOTO(1); !EOF_(); SKIP()) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            Value v = FIELD_GET(fields[i].name);
            // Numbers are cut to whole ones, so 12.75 comes out as 12; a test that cares about
            // decimals has to read the field itself.
            s += (i ? "|" : "") + (v.is_number() ? std::to_string(static_cast<int>(v.num())) : trim(v.text()));
        }
        s += "\n";
    }
    USE();
    SELECT(back);
    return s;
}

// The first field of each record of table_rows, each followed by a blank.
std::string first_column(const char* table) {
    std::string all = table_rows(table), out;
    // Relies on table_rows ending every record with a newline, which brings p to the end of the
    // text after the last one, and on the table having at least two fields, as the first is cut at
    // its "|".
    for (std::size_t p = 0; p < all.size(); p = all.find('\n', p) + 1) out += all.substr(p, all.find('|', p) - p) + " ";
    return out;
}

TEST_F(DeriveTest, SortOrdersByEachKeyWithItsDirectionAndCase) {
    people({{"bob", 25, "Oslo"}, {"Ann", 34, "Bergen"}, {"Cid", 25, "oslo"}, {"Dee", 41, "Bergen"}, {"ann", 19, "Alta"}});
    // In a key the first flag turns the order to descending and the second ignores case. With case
    // kept, capitals sort before small letters. In the third case bob and Cid are both 25, so NAME
    // decides and Cid comes first; in the last they tie on both keys and keep their record order.
    struct Case {
        std::vector<SortKey> keys;
        const char* expect;
    } cases[] = {
        {{{"NAME"}}, "Ann Cid Dee ann bob "},
        {{{"NAME", false, true}}, "Ann ann bob Cid Dee "},  // equal ignoring case: the order they had
        {{{"AGE", true}, {"NAME"}}, "Dee Ann Cid bob ann "},
        {{{"CITY", false, true}, {"AGE", true}}, "ann Dee Ann bob Cid "},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string file = "SORTED" + std::to_string(++n);
        EXPECT_EQ(sort_to(t.rt(), file, c.keys, Scope{}), 5u);
        EXPECT_EQ(first_column(file.c_str()), c.expect) << file;
    }
    Scope young;
    young.for_cond = cond("AGE < 30");
    EXPECT_EQ(sort_to(t.rt(), "YOUNG", {{"AGE"}}, young), 3u);
    EXPECT_EQ(table_rows("YOUNG"), "ann|19|Alta\nbob|25|Oslo\nCid|25|oslo\n");
    // A key that is no field of the table gives one error and a count of 0.
    record_errors(kDbError);
    EXPECT_EQ(sort_to(t.rt(), "BAD", {{"SALARY"}}, Scope{}), 0u);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(DeriveTest, TotalSumsEachRunOfAKey) {
    ASSERT_TRUE(DBCREATE("SALES", {{"REGION", 'C', 5, 0}, {"QTY", 'N', 4, 0}, {"AMOUNT", 'N', 7, 2}, {"NOTE", 'M', 10, 0}}));
    ASSERT_TRUE(USE("SALES"));
    struct Sale {
        const char* region;
        int qty;
        double amount;
    } sales[] = {{"West", 1, 10.5}, {"East", 2, 1}, {"West", 3, 2.25}, {"North", 4, 100}, {"East", 5, 3}};
    for (const Sale& s : sales) {
        APPEND_BLANK();
        REPLACE("REGION", Value(s.region));
        REPLACE("QTY", Value(s.qty));
        REPLACE("AMOUNT", Value(s.amount));
    }
    // The sales alternate between regions; the index brings equal keys together, so that East,
    // North and West make one run each. West then gives 1 + 3 = 4 and 10.5 + 2.25 = 12.75.
    INDEX_ON("REGION", "REGION");
    EXPECT_EQ(total_on(t.rt(), value("REGION"), "BYREGION", {}, Scope{}), 3u);
    EXPECT_EQ(table_rows("BYREGION"), "East|7|4\nNorth|4|100\nWest|4|12\n");
    // The rows above show only 12 for West, so the total is opened to check its decimals, and that
    // NOTE was left out.
    SELECT(9);
    ASSERT_TRUE(USE("BYREGION"));
    EXPECT_EQ(t.rt().areas().current()->table().fields().size(), 3u) << "no memo field";
    GOTO(3);
    EXPECT_DOUBLE_EQ(FIELD_GET("AMOUNT").num(), 12.75);
    USE();
    SELECT(1);
    EXPECT_EQ(total_on(t.rt(), value("REGION"), "QTYONLY", {"QTY"}, Scope{}), 3u);
    EXPECT_EQ(table_rows("QTYONLY"), "East|7|1\nNorth|4|100\nWest|4|10\n") << "AMOUNT of each run's first record";
}

TEST_F(DeriveTest, UpdateReplacesFromMatchingRecordsOfTheOtherArea) {
    people({{"Ann", 30, "Oslo"}, {"Bob", 40, "Bergen"}, {"Ann", 50, "Molde"}});
    SELECT(2);
    ASSERT_TRUE(DBCREATE("MOVES", {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}, {"CITY", 'C', 8, 0}}));
    ASSERT_TRUE(USE("MOVES", "MV"));
    // The moves stand in no key order, and Zed matches nobody: he must neither count nor be added.
    for (auto [n, c] : {std::pair{"Bob", "Alta"}, std::pair{"Zed", "Nowhere"}, std::pair{"Ann", "Hamar"}}) {
        APPEND_BLANK();
        REPLACE("NAME", Value(n));
        REPLACE("CITY", Value(c));
        REPLACE("AGE", Value(1));
    }
    SELECT(1);
    // Both Anns take the one Ann move, so three records change: 30 + 1, 40 + 1 and 50 + 1. The
    // expressions read the current record of both areas.
    EXPECT_EQ(update_from(t.rt(), value("NAME"), "MV", {{"CITY", value("MV->CITY")}, {"AGE", value("AGE + MV->AGE")}}), 3u);
    std::string got;
    for (GO_TOP(); !EOF_(); SKIP()) got += name() + " " + trim(FIELD_GET("CITY").text()) + " " + std::to_string(int(FIELD_GET("AGE").num())) + ", ";
    EXPECT_EQ(got, "Ann Hamar 31, Bob Alta 41, Ann Hamar 51, ");
}

TEST_F(DeriveTest, JoinPairsRecordsMeetingTheCondition) {
    people({{"Ann", 30, "Oslo"}, {"Bob", 40, "Bergen"}});
    SELECT(2);
    ASSERT_TRUE(DBCREATE("TOWNS", {{"CITY", 'C', 8, 0}, {"POP", 'N', 7, 0}}));
    ASSERT_TRUE(USE("TOWNS"));
    for (auto [c, p] : {std::pair{"Bergen", 285}, std::pair{"Oslo", 700}, std::pair{"Oslo", 1}}) {
        APPEND_BLANK();
        REPLACE("CITY", Value(c));
        REPLACE("POP", Value(p));
    }
    SELECT(1);
    // An empty field list takes the fields of both tables, with the shared CITY once. Ann meets
    // two Oslo towns and Bob one, which makes three.
    EXPECT_EQ(join_with(t.rt(), "TOWNS", "BOTH", cond("CITY = TOWNS->CITY"), {}), 3u);
    EXPECT_EQ(table_rows("BOTH"), "Ann|30|Oslo|700\nAnn|30|Oslo|1\nBob|40|Bergen|285\n");
    // Two of the three towns pass for each of two people, so four records, with the fields in the
    // order listed.
    EXPECT_EQ(join_with(t.rt(), "TOWNS", "SOME", cond("TOWNS->POP > 100"), {"TOWNS->POP", "NAME"}), 4u);
    EXPECT_EQ(table_rows("SOME"), "285|Ann\n700|Ann\n285|Bob\n700|Bob\n");
    // Both kinds of error are gathered in the same list, hence two in all; neither failed join may
    // leave a file behind.
    record_errors(kDbError);
    record_errors(kUndefError);
    EXPECT_EQ(join_with(t.rt(), "NOSUCH", "X", {}, {}), 0u);
    EXPECT_EQ(join_with(t.rt(), "TOWNS", "X", {}, {"TOWNS->NAME"}), 0u);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(FILE("X.DBF"));
}

}  // namespace
}  // namespace vk
