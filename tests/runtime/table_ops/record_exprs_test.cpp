#include "tables/ops/record_exprs.h"

#include <gtest/gtest.h>

#include "table_fixture.h"
#include "core/runtime.h"
#include "tables/workarea.h"

namespace vk {
namespace {

class RecordExprsTest : public test::TableOpsTest {
protected:
    // The records of the current area a condition takes, their names in turn.
    std::string taken(Condition c) {
        Scope s = Scope::all();
        s.for_cond = std::move(c);
        std::string seen;
        walk_scope(t.rt(), s, Scope::Kind::All, [&] {
            seen += name() + " ";
            return true;
        });
        return seen;
    }
};

// The conditions read straight from the record take what the evaluation of
// the expression takes; the shapes not read that way are evaluated.
TEST_F(RecordExprsTest, AConditionTakesTheRecordsItsExpressionTakes) {
    five_people();  // ages 34 25 41 19 52
    struct Case {
        const char* text;
        const char* taken;
    } cases[] = {
        {"AGE > 34", "Cid Eve "},
        {"AGE >= 34", "Ann Cid Eve "},
        {"AGE < 25", "Dee "},
        {"AGE <= 25", "Bob Dee "},
        {"AGE = 41", "Cid "},
        {"AGE == 41", "Cid "},
        {"AGE <> 41", "Ann Bob Dee Eve "},
        {"AGE != 41", "Ann Bob Dee Eve "},
        {"AGE # 41", "Ann Bob Dee Eve "},
        {"age > 40.5", "Cid Eve "},
        {"AGE = 41.0", "Cid "},
        {"AGE > 99", ""},
        {"(AGE > 40)", "Cid Eve "},
        {"40 < AGE", "Cid Eve "},
        {"AGE > 30 .AND. CITY = 'Oslo'", "Ann Cid "},
        {"AGE + 1 > 42", "Eve "},
        {"AGE > -1", "Ann Bob Cid Dee Eve "},
        {"CITY = 'Bergen'", "Bob Eve "},
    };
    for (const Case& c : cases) {
        Expression e = Expression::parse(c.text);
        ASSERT_TRUE(e.ok()) << c.text;
        EXPECT_EQ(taken(condition_of(t.rt(), e)), c.taken) << c.text;
        EXPECT_EQ(taken(cond(c.text)), c.taken) << c.text << " (evaluated)";
    }
    EXPECT_FALSE(condition_of(t.rt(), Expression())) << "no clause, no condition";
}

// A name is a field only where the current area has it: elsewhere the
// same condition and value read the variable, and a table opened again in
// the area is looked at anew. A field of another type is no number: the
// error is raised as the evaluation raises it.
TEST_F(RecordExprsTest, TheNameIsReadWhereItStandsEachTimeAndErrorsAreRaisedAsEvaluated) {
    five_people();
    SELECT(3);
    t.rt().vars().assign("AGE", Value(60));  // a variable, no area open
    SELECT(1);
    Expression test = Expression::parse("AGE > 50"), age = Expression::parse("AGE");
    Condition over = condition_of(t.rt(), test);
    ValueOf value = value_of(t.rt(), age);
    EXPECT_FALSE(over());  // Ann, 34
    EXPECT_EQ(value().num(), 34);
    Expression name_text = Expression::parse("NAME");
    EXPECT_EQ(value_of(t.rt(), name_text)().text(), "Ann       ") << "a character field, blanks kept";
    SELECT(3);
    EXPECT_TRUE(over());
    EXPECT_EQ(value().num(), 60);
    SELECT(2);
    ASSERT_TRUE(DBCREATE("AGES", {{"AGE", 'N', 3, 0}, {"NAME", 'C', 4, 0}}));
    ASSERT_TRUE(USE("AGES"));
    APPEND_BLANK();
    REPLACE("AGE", Value(77));
    EXPECT_TRUE(over());
    EXPECT_EQ(value().num(), 77);
    EXPECT_EQ(value().width(), 3) << "the field's width, as the field itself has it";
    USE();
    people({{"Gus", 45, "Oslo"}, {"Hal", 51, "Molde"}}, "OLDER");  // AGE the second field here
    EXPECT_FALSE(over());
    EXPECT_EQ(value().num(), 45);
    GOTO(2);
    EXPECT_TRUE(over());
    EXPECT_EQ(value().num(), 51);

    record_errors(kExprError);
    Expression wrong = Expression::parse("CITY > 5");
    Condition mismatch = condition_of(t.rt(), wrong);
    EXPECT_FALSE(mismatch());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "type mismatch");
}

}  // namespace
}  // namespace vk
