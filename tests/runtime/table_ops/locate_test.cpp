/*
 * Checks a search that is started once and then continued from the record it stopped on. The
 * condition is remembered by area, so a test can switch areas between the calls and go on with
 * either search.
 */
#include "tables/ops/locate.h"

#include <gtest/gtest.h>

#include "table_fixture.h"

namespace vk {
namespace {

using LocateTest = test::TableOpsTest;

TEST_F(LocateTest, LocateFindsTheFirstAndContinueTheNextUntilTheEnd) {
    five_people();
    // Eve, record 5, is in Bergen too, so a search starting here would stop on her.
    GOTO(5);
    Scope s;
    s.for_cond = cond("CITY = 'Bergen'");
    EXPECT_TRUE(locate(t.rt(), s));  // from the top, not from where the area stood
    EXPECT_EQ(name(), "Bob");
    EXPECT_TRUE(FOUND());
    EXPECT_TRUE(continue_locate(t.rt()));
    EXPECT_EQ(name(), "Eve");
    EXPECT_FALSE(continue_locate(t.rt()));
    EXPECT_FALSE(FOUND());
    EXPECT_TRUE(EOF_());
    EXPECT_FALSE(continue_locate(t.rt()));  // past the end it stays there
}

TEST_F(LocateTest, WhileEndsTheSearchAndEachAreaKeepsItsOwnCondition) {
    five_people();
    SELECT(2);
    people({{"Ola", 70, "Oslo"}, {"Kim", 30, "Molde"}}, "OTHER");
    Scope molde;
    molde.for_cond = cond("CITY = 'Molde'");
    EXPECT_TRUE(locate(t.rt(), molde));
    SELECT(1);
    Scope young;
    young.for_cond = cond("AGE > 40");
    // Bob and Dee pass WHILE but not FOR; Eve, 52, meets FOR but fails WHILE, so she ends the
    // search unfound.
    young.while_cond = cond("AGE < 45");
    GOTO(2);
    EXPECT_TRUE(locate(t.rt(), young));  // WHILE makes the scope REST: from Bob on
    EXPECT_EQ(name(), "Cid");
    EXPECT_FALSE(continue_locate(t.rt()));
    EXPECT_EQ(name(), "Eve") << "stopped on the record failing WHILE";
    // Area 2 still stands on Kim, its last record.
    SELECT(2);
    EXPECT_FALSE(continue_locate(t.rt()));
    EXPECT_TRUE(EOF_());
}

TEST_F(LocateTest, ContinueWithoutLocateIsAnError) {
    five_people();
    record_errors(kMiscError);
    EXPECT_FALSE(continue_locate(t.rt()));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "CONTINUE without LOCATE");
}

}  // namespace
}  // namespace vk
