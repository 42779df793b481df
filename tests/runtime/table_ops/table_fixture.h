// A small table of people for the table operations' tests, and conditions
// and values written as the expressions a program would give.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/data/data_fixture.h"
#include "formats/dates.h"
#include "core/errors.h"
#include "expr/expr.h"
#include "tables/ops/aggregate.h"
#include "tables/ops/scope.h"
#include "formats/textfns.h"
#include "core/xbase.h"

namespace vk::test {

class TableOpsTest : public DataTest {
protected:
    struct Person {
        const char* name;
        int age;
        const char* city;
    };

    static std::vector<FieldDesc> people_fields() {
        return {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}, {"CITY", 'C', 8, 0}};
    }
    // PEOPLE with these rows, open in the current area, standing on record 1.
    void people(const std::vector<Person>& rows, const char* table = "PEOPLE") {
        ASSERT_TRUE(DBCREATE(table, people_fields()));
        ASSERT_TRUE(USE(table));
        for (const Person& p : rows) {
            APPEND_BLANK();
            REPLACE("NAME", Value(p.name));
            REPLACE("AGE", Value(p.age));
            REPLACE("CITY", Value(p.city));
        }
        GO_TOP();
    }
    void five_people() {
        people({{"Ann", 34, "Oslo"}, {"Bob", 25, "Bergen"}, {"Cid", 41, "Oslo"}, {"Dee", 19, "Molde"}, {"Eve", 52, "Bergen"}});
    }

    // A FOR or WHILE condition, or a value, as the expression text gives it.
    Condition cond(const std::string& text) {
        auto e = std::make_shared<Expression>(Expression::parse(text));
        EXPECT_TRUE(e->ok()) << text;
        return [this, e] { return e->eval(t.rt()).logical(); };
    }
    ValueOf value(const std::string& text) {
        auto e = std::make_shared<Expression>(Expression::parse(text));
        EXPECT_TRUE(e->ok()) << text;
        return [this, e] { return e->eval(t.rt()); };
    }
    // The trimmed NAME field of the current record.
    static std::string name() { return trim(FIELD_GET("NAME").text()); }
};

}  // namespace vk::test
