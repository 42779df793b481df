/*
 * Runs the table functions the way a program does, as expression text through evaluate_text, and
 * compares the answers with the state of the work area. The first test only asks about an open
 * table, while the second creates, fills, moves through, searches and closes one using nothing but
 * the DB functions, apart from the index. The last chooses between open indexes by number.
 */
#include "tables/ops/table_functions.h"

#include <gtest/gtest.h>

#include "table_fixture.h"
#include "tables/workarea.h"

namespace vk {
namespace {

using TableFunctionsTest = test::TableOpsTest;

TEST_F(TableFunctionsTest, TheTableFunctionsAnswerAsExpressionsAskThem) {
    t.clock().set_wall(2026, 12, 21, 9, 0, 0);
    five_people();
    // Gives INDEXORD() its 1. The GOTO after it puts Cid under FIELDGET.
    INDEX_ON("NAME", "BYNAME");
    GOTO(3);
    struct Case {
        // FIELDNAME(9) lies past the last field and gives an empty text, hence the two bars at the
        // end. HEADER() is 32 + 3 * 32 + 1 = 129, and STR(3, 2) puts a blank before the 3 in "AGEN
        // 3".
        const char* expr;
        const char* expect;  // the value as text, through the expression
    } cases[] = {
        {"FCOUNT()", "3"},
        {"FIELDNAME(2) + '|' + FIELD(3) + '|' + FIELDNAME(9) + '|'", "AGE|CITY||"},
        {"FIELDPOS('city')", "3"},
        {"TRIM(FIELDGET(1)) + STR(FIELDGET(2), 3)", "Cid 41"},
        {"LEN(DBSTRUCT())", "3"},
        {"DBSTRUCT()[2][1] + DBSTRUCT()[2][2] + STR(DBSTRUCT()[2][3], 2)", "AGEN 3"},
        {"HEADER()", "129"},
        {"RECSIZE()", "22"},
        {"DTOS(LUPDATE())", "20261221"},
        {"INDEXORD()", "1"},
        {"USED()", ".T."},
        {"USED('people')", ".T."},
        {"USED(2)", ".F."},
        {"RLOCK()", ".T."},
    };
    for (const Case& c : cases) {
        Value v = evaluate_text(t.rt(), c.expr);
        // The cast to long drops any fraction, which suits the whole numbers expected here.
        std::string got = v.is_number() ? std::to_string(static_cast<long>(v.num())) : v.is_logical() ? (v.logical() ? ".T." : ".F.") : v.text();
        EXPECT_EQ(got, c.expect) << c.expr;
    }
}

TEST_F(TableFunctionsTest, TheDbFormsOfTheCommandsMoveAndChangeTheTable) {
    // S: {{"NAME", "C", 8, 0}, {"QTY", "N", 5, 1}, {"WHEN", "D", 8, 0}}
    Value s = Value::array(3);
    const std::vector<Value> rows[] = {{Value("NAME"), Value("C"), Value(8), Value(0)},
                                       {Value("QTY"), Value("N"), Value(5), Value(1)},
                                       {Value("WHEN"), Value("D"), Value(8), Value(0)}};
    for (std::size_t i = 0; i < 3; ++i) {
        s.arr()[i] = Value::array(4);
        for (std::size_t k = 0; k < 4; ++k) s.arr()[i].arr()[k] = rows[i][k];
    }
    // The expression text can reach the array only through a variable, so S has to exist before
    // DBCREATE names it.
    t.rt().vars().declare_public("S");
    t.rt().vars().assign("S", s);
    EXPECT_TRUE(evaluate_text(t.rt(), "DBCREATE('STOCK', S)").logical());
    evaluate_text(t.rt(), "DBUSEAREA(.T., 'DBFNTX', 'STOCK', 'ST')");
    EXPECT_EQ(ALIAS(), "ST");
    for (const char* n : {"bolt", "nut", "gear"}) {
        evaluate_text(t.rt(), "DBAPPEND()");
        evaluate_text(t.rt(), std::string("FIELDPUT(1, '") + n + "')");
        // Gives bolt 1.5, nut 3.0 and gear 4.5.
        evaluate_text(t.rt(), "FIELDPUT(2, RECNO() * 1.5)");
    }
    evaluate_text(t.rt(), "DBGOTOP()");
    evaluate_text(t.rt(), "DBSKIP()");
    EXPECT_EQ(RECNO(), 2);
    evaluate_text(t.rt(), "DBDELETE()");
    EXPECT_TRUE(DELETED());
    evaluate_text(t.rt(), "DBRECALL()");
    EXPECT_FALSE(DELETED());
    EXPECT_DOUBLE_EQ(FIELD_GET("QTY").num(), 3.0);
    INDEX_ON("NAME", "STNAME");
    EXPECT_TRUE(evaluate_text(t.rt(), "DBSEEK('nut')").logical());
    EXPECT_EQ(RECNO(), 2);
    // The keys run bolt, gear, nut. No key begins with h, so the answer is false, but the third
    // argument leaves the area on the next higher key.
    EXPECT_FALSE(evaluate_text(t.rt(), "DBSEEK('h', .T.)").logical());
    EXPECT_EQ(RECNO(), 2) << "softly: on the next key, nut";
    EXPECT_FALSE(SET(Setting::Softseek)) << "the setting is back as it was";
    evaluate_text(t.rt(), "DBGOBOTTOM()");
    // Bottom follows the index: nut is the last key, though gear is the last record.
    EXPECT_EQ(RECNO(), 2);
    evaluate_text(t.rt(), "DBCLOSEAREA()");
    EXPECT_FALSE(evaluate_text(t.rt(), "USED()").logical());

    record_errors(kDbError);
    // Gives QTY, the second field, a type that does not exist.
    s.arr()[1].arr()[1] = Value("Q");
    t.rt().vars().assign("S", s);
    EXPECT_FALSE(evaluate_text(t.rt(), "DBCREATE('BAD', S)").logical());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(TableFunctionsTest, SetOrderChoosesTheControllingIndex) {
    five_people();
    SET_INDEX(std::vector<std::string>{});
    INDEX_ON("NAME", "BYNAME");
    INDEX_ON("CITY + NAME", "BYCITY");
    // An index's place in this list is its order number: BYNAME is 1, BYCITY is 2.
    ASSERT_TRUE(SET_INDEX(std::vector<std::string>{"BYNAME", "BYCITY"}));
    struct Case {
        int order;
        const char* first;
    } cases[] = {{1, "Ann"}, {2, "Bob"}, {0, "Ann"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(t.rt().areas().set_order(c.order));
        EXPECT_EQ(evaluate_text(t.rt(), "INDEXORD()").num(), c.order);
        GO_TOP();
        SKIP();
        // By city the first two are Bob and Eve, both of Bergen. Orders 0 and 1 both give Ann and
        // Bob, because the names were entered alphabetically, so only INDEXORD() tells those two
        // apart.
        EXPECT_EQ(name(), std::string(c.order == 2 ? "Eve" : "Bob")) << c.order;
    }
    // Only two indexes are open, so 3 is refused.
    EXPECT_FALSE(t.rt().areas().set_order(3));
}

}  // namespace
}  // namespace vk
