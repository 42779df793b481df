#include "formats/transform.h"

#include <gtest/gtest.h>

#include <limits>

#include "formats/dates.h"

namespace vk {
namespace {

struct Case {
    Value value;
    const char* picture;
    const char* out;
};

void expect_all(const std::vector<Case>& cases, bool century = false) {
    for (const Case& c : cases)
        EXPECT_EQ(transform(c.value, c.picture, {century ? "mm/dd/yyyy" : "mm/dd/yy"}), c.out) << "picture \"" << c.picture << "\"";
}

TEST(Transform, NumbersInTheirTemplate) {
    expect_all({
        {Value(1234), "9999", "1234"},
        {Value(25), "9999", "  25"},
        {Value(0), "9999", "   0"},
        {Value(3.5), "999.99", "  3.50"},
        {Value(12345), "9999", "****"},
        {Value(-12), "9999", " -12"},
        {Value(-0.001), "9.99", "0.00"},  // rounds to zero: no sign
        {Value(1234567), "9,999,999", "1,234,567"},
        {Value(1234), "9,999,999", "    1,234"},
        {Value(2.5), "9", "3"},
        {Value(12), "$999", "$ 12"},
        {Value(std::numeric_limits<double>::infinity()), "9,999", "*****"},
        {Value(42), "", "        42"},
    });
}

TEST(Transform, NumberFunctions) {
    expect_all({
        // Z: zero as blanks, as wide as the number would be.
        {Value(0), "@Z 9,999.99", "        "},
        {Value(5), "@Z 999", "  5"},
        {Value(0), "@Z", "          "},
        // (: a negative number in parentheses instead of its sign, positives a blank each side.
        {Value(-123.45), "@( 9,999.99", "  (123.45)"},
        {Value(-1234.5), "@( 9,999.99", "(1,234.50)"},
        {Value(123.45), "@( 9,999.99", "   123.45 "},
        {Value(-7), "@(", "         (7)"},
        // B: to the left, the width kept.
        {Value(42), "@B 99999", "42   "},
        {Value(-3.5), "@B 999.9", "-3.5 "},
        // C and X: CR behind a positive number, DB behind a negative one (without its sign).
        {Value(100), "@C 9999", " 100 CR"},
        {Value(-100), "@C 9999", "-100   "},
        {Value(-100), "@X 9999", " 100 DB"},
        {Value(100), "@X 9999", " 100   "},
        {Value(0), "@CX 9999", "   0   "},
        // E: point and comma swapped.
        {Value(1234567.891), "@E 9,999,999.99", "1.234.567,89"},
        // Functions together.
        {Value(-50), "@(B 9999", "(50)  "},
        {Value(0), "@Z( 999", "     "},
        {Value(-2.5), "@EX 99.99", " 2,50 DB"},
    });
}

TEST(Transform, TextTemplatesAndFunctions) {
    expect_all({
        {Value("abc"), "!!!", "ABC"},
        {Value("abc"), "@!", "ABC"},
        {Value("abc def"), "@! XXX", "ABC"},
        {Value("abcdef"), "XX", "ab"},
        {Value("ab"), "XXXX", "ab  "},
        // Another character of the template stands in place of the text's ...
        {Value("5551234"), "999-9999", "555-234 "},
        // ... and with R beside it.
        {Value("5551234"), "@R 999-9999", "555-1234"},
        {Value("0471123456"), "@R (999) 999-9999", "(047) 112-3456"},
        {Value("ab"), "@R X-X", "a-b"},
        {Value("abc"), "@R! X.X.X", "A.B.C"},
        {Value(""), "@R 99/99", "  /  "},
    });
}

TEST(Transform, LogicalsAndDates) {
    Date d = date_from_civil(2024, 3, 15);
    expect_all({
        {Value(true), "Y", "Y"},
        {Value(false), "Y", "N"},
        {Value(false), "", "F"},
        {Value(true), "L", "T"},
        {Value(d), "", "03/15/24"},
        {Value(d), "@E", "15/03/24"},
        {Value(d), "@D", "03/15/24"},
        {Value(Date{}), "@E", "  /  /  "},
    });
    expect_all({{Value(d), "@E", "15/03/2024"}, {Value(d), "", "03/15/2024"}}, true);
}

}  // namespace
}  // namespace vk
