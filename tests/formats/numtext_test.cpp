#include "formats/numtext.h"
#include "formats/transform.h"

#include <gtest/gtest.h>

#include <limits>

#include "formats/textfns.h"

namespace vk {
namespace {

TEST(NumText, StrWidthsAndDecimals) {
    EXPECT_EQ(str_number(Value(1234)), "      1234");
    EXPECT_EQ(alltrim(str_number(Value(1234))), "1234");
    EXPECT_EQ(str_number(Value::number(3.5, 1)), "       3.5");
    EXPECT_EQ(str_number(Value(10.0 / 4)), "         2.50");  // computed: 10 integer places
    EXPECT_EQ(str_number(12.345, 8, 2), "   12.35");
    EXPECT_EQ(str_number(2.675, 6, 2), "  2.68");  // half away from zero, not the binary form
    EXPECT_EQ(str_number(-1.5, 5, 0), "   -2");
    EXPECT_EQ(str_number(123456, 3, 0), "***");
    EXPECT_EQ(str_number(7, 4, 0), "   7");
}

// A field's number shows in the field's width where none is asked for; a
// width that cannot hold its decimals is not kept.
TEST(NumText, AFieldsWidthIsTheWidthWhereNoneIsAskedFor) {
    struct Case { Value n; const char* str; const char* shown; const char* fixed4; } cases[] = {
        {Value::sized_number(42, 0, 3), " 42", " 42", "42.0000"},
        {Value::sized_number(-3.5, 2, 8), "   -3.50", "   -3.50", " -3.5000"},
        {Value::sized_number(7, 0, 12), "           7", "           7", "      7.0000"},
        {Value::sized_number(12345, 0, 3), "***", "12345", "12345.0000"},  // wider than its width: whole
        {Value::sized_number(1.5, 2, 3), "      1.50", "      1.50", "    1.5000"},  // 3 cannot hold 2 decimals
        {Value::sized_number(5, 0, 300), "         5", "         5", "    5.0000"},
        {Value(10.0 / 4), "         2.50", "         2.50", "         2.5000"},  // computed, as before
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str_number(c.n), c.str) << c.n.num();
        EXPECT_EQ(shown_number(c.n), c.shown) << c.n.num();
        EXPECT_EQ(shown_number(c.n, 4), c.fixed4) << c.n.num();
    }
    Value age = Value::sized_number(0, 0, 3);
    EXPECT_EQ(transform(age, "", {}), "  0");
    EXPECT_EQ(transform(age, "@Z", {}), "   ");
    EXPECT_EQ(transform(Value::sized_number(-4, 0, 3), "@(", {}), "  (4)");
    // How a number shows is no part of what it is.
    EXPECT_TRUE(values_identical(Value::sized_number(42, 0, 3), Value(42)));
    EXPECT_EQ(compare_values(Value::sized_number(42, 0, 3), Value::sized_number(42, 0, 10), true), 0);
}

// Half away from zero on the number's decimal value, whatever its size: no
// bias that grows with the value, no drift of halves through binary forms.
TEST(NumText, RoundsHalfAwayFromZeroOnTheDecimalValue) {
    struct Case { double n; int decimals; double rounded; } cases[] = {
        {0.005, 2, 0.01},        {0.0049, 2, 0},           {0.015, 2, 0.02},
        {1.005, 2, 1.01},        {2.675, 2, 2.68},         {-2.675, 2, -2.68},
        {0.5, 0, 1},             {1.5, 0, 2},              {2.5, 0, 3},
        {-0.5, 0, -1},           {-2.5, 0, -3},            {-0.005, 2, -0.01},
        {500000000, 0, 500000000},                         {1234567890, 0, 1234567890},
        {1234567890.5, 0, 1234567891},                     {-1234567890.5, 0, -1234567891},
        {999999999999999.5, 0, 1e15},                      {1e15, 0, 1e15},
        {1e15 + 1, 2, 1e15 + 1},                           {123456789.125, 2, 123456789.13},
        {150, -2, 200},          {149, -2, 100},           {-150, -2, -200},
        {4, -2, 0},              {99.5, 0, 100},           {9.995, 2, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(round_half_away(c.n, c.decimals), c.rounded) << c.n << " to " << c.decimals;
}

TEST(NumText, StrOfLargeNumbersAndOdditiesShowsTheirValue) {
    struct Case { double n; int width, decimals; const char* text; } cases[] = {
        {1234567890, 10, 0, "1234567890"},
        {500000000, 10, 0, " 500000000"},
        {1234567890.5, 10, 0, "1234567891"},
        {1e15, 16, 0, "1000000000000000"},
        {-999999999.995, 14, 2, "-1000000000.00"},
        {-0.004, 5, 2, " 0.00"},       // rounds to zero: no sign
        {12.5, 6, 2, " 12.50"},
        {-17, 6, 2, "-17.00"},         // whole numbers, as counts and quantities are
        {-0.0, 3, 0, "  0"},
        {0, 4, 1, " 0.0"},
        {999999999999999, 15, 0, "999999999999999"},
        {-999999999999999, 18, 1, "-999999999999999.0"},
        {1e300, 10, 0, "**********"},
        {std::numeric_limits<double>::infinity(), 4, 0, "****"},
        {std::numeric_limits<double>::quiet_NaN(), 4, 0, "****"},
    };
    for (const Case& c : cases) EXPECT_EQ(str_number(c.n, c.width, c.decimals), c.text) << c.n;
    EXPECT_EQ(str_number(Value(1234567890)), "1234567890");
    EXPECT_EQ(transform(Value(std::numeric_limits<double>::infinity()), "9,999", {}), "*****");
}

TEST(NumText, NumberFromTextReadsDecimalTextOnly) {
    struct Case { std::string text; double n; } cases[] = {
        {"12.50", 12.5},   {"+3", 3},         {"-0.5", -0.5},      {"007", 7},
        {"12,50", 12},     {"abc", 0},        {"", 0},
        {std::string(400, '9'), std::numeric_limits<double>::max()},
        {"-" + std::string(400, '9'), -std::numeric_limits<double>::max()},
        {"0." + std::string(400, '0') + "1", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(number_from_text(c.text), c.n) << c.text.substr(0, 20);
    EXPECT_EQ(val_text(std::string(400, '9') + "x").num(), std::numeric_limits<double>::max());
    EXPECT_EQ(val_text("0.3").num(), 0.3);  // read as written, not summed up digit by digit
}

TEST(NumText, ValReadsLeadingNumber) {
    EXPECT_EQ(val_text("  42abc").num(), 42);
    EXPECT_DOUBLE_EQ(val_text("-3.25").num(), -3.25);
    EXPECT_EQ(val_text("-3.25").decimals(), 2);
    EXPECT_EQ(val_text("abc").num(), 0);
    EXPECT_EQ(val_text("").num(), 0);
}

TEST(NumText, StrValRoundTrip) {
    for (double n : {0.0, 1.0, 25.0, 1234.0, -17.0, 99999.0}) EXPECT_EQ(val_text(str_number(Value(n))).num(), n);
    for (double n : {3.14, -0.5, 1234.56}) EXPECT_DOUBLE_EQ(val_text(str_number(n, 10, 2)).num(), n);
}

}  // namespace
}  // namespace vk
