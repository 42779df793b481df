#include "formats/numtext.h"

#include <gtest/gtest.h>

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

TEST(NumText, TransformNumericPictures) {
    struct Case { double n; const char* pic; const char* out; };
    const Case cases[] = {
        {1234, "9999", "1234"},
        {25, "9999", "  25"},
        {0, "9999", "   0"},
        {3.5, "999.99", "  3.50"},
        {12345, "9999", "****"},
        {-12, "9999", " -12"},
        {1234567, "9,999,999", "1,234,567"},
        {1234, "9,999,999", "    1,234"},
        {2.5, "9", "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(transform(Value(c.n), c.pic, false), c.out) << c.n << " " << c.pic;
}

TEST(NumText, TransformTextLogicalDate) {
    EXPECT_EQ(transform(Value("abc"), "!!!", false), "ABC");
    EXPECT_EQ(transform(Value("abc"), "@!", false), "ABC");
    EXPECT_EQ(transform(Value("abcdef"), "XX", false), "ab");
    EXPECT_EQ(transform(Value("ab"), "X-X", false), "a-b");
    EXPECT_EQ(transform(Value(true), "Y", false), "Y");
    EXPECT_EQ(transform(Value(false), "Y", false), "N");
    EXPECT_EQ(transform(Value(false), "", false), "F");
}

}  // namespace
}  // namespace vk
