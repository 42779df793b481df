/*
 * Checks counts, sums and averages taken over a scope of the current area. Each test fills the
 * same five records, narrows them by a condition or by where the area stands, and compares the
 * results, which come back as one value for each expression passed in. Some checks depend on the
 * current record, so the order of calls matters.
 */
#include "tables/ops/aggregate.h"

#include <gtest/gtest.h>

#include "formats/numtext.h"
#include "table_fixture.h"

namespace vk {
namespace {

using AggregateTest = test::TableOpsTest;

TEST_F(AggregateTest, CountSumAndAverageOverTheScope) {
    five_people();
    Scope oslo;
    oslo.for_cond = cond("CITY = 'Oslo'");
    EXPECT_EQ(count_records(t.rt(), oslo), 2u);
    EXPECT_EQ(count_records(t.rt(), Scope{}), 5u);  // COUNT's default scope is ALL
    // The rest from record 4 is records 4 and 5.
    GOTO(4);
    EXPECT_EQ(count_records(t.rt(), Scope::rest()), 2u);

    // Ann is 34 and Cid 41, so 75, and 51 + 61.5 = 112.5.
    std::vector<Value> sums = sum_records(t.rt(), oslo, {value("AGE"), value("AGE * 1.5")});
    ASSERT_EQ(sums.size(), 2u);
    EXPECT_EQ(sums[0].num(), 75);
    EXPECT_EQ(str_number(sums[0]), "        75");  // the field's decimals: none
    EXPECT_DOUBLE_EQ(sums[1].num(), 112.5);

    // 171 / 5 = 34.2, shown with two decimals though AGE has none.
    std::vector<Value> means = average_records(t.rt(), Scope::all(), {value("AGE")});
    EXPECT_DOUBLE_EQ(means[0].num(), 34.2);
    EXPECT_EQ(str_number(means[0]), "     34.20");
    EXPECT_TRUE(EOF_());
}

TEST_F(AggregateTest, NothingInScopeGivesZeroesAndATextIsATypeMismatch) {
    five_people();
    Scope none;
    none.for_cond = cond("AGE > 99");
    EXPECT_EQ(sum_records(t.rt(), none, {value("AGE")})[0].num(), 0);
    EXPECT_EQ(average_records(t.rt(), none, {value("AGE")})[0].num(), 0);  // not a division by zero

    record_errors(kExprError);
    std::vector<Value> sums = sum_records(t.rt(), Scope::all(), {value("NAME")});
    ASSERT_EQ(errors.size(), 1u);  // once, not once per record
    EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "type mismatch");
    EXPECT_EQ(sums[0].num(), 0);
}

}  // namespace
}  // namespace vk
