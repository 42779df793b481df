#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formats/dbf.h"
#include "formats/numtext.h"

namespace vk {
namespace {

const FieldDesc kMemo{"PRG", 'M', 10, 0, 1};

TEST(MemoBlockTest, TheBlockIsRightAlignedInTheFieldAndBlanksMeanNone) {
    EXPECT_EQ(encode_memo_block(kMemo, 0), "          ");
    EXPECT_EQ(encode_memo_block(kMemo, 1), "         1");
    EXPECT_EQ(encode_memo_block(kMemo, 4294967295u), "4294967295");
}

TEST(MemoBlockTest, OnlyABlockNumberNamesABlock) {
    struct Case {
        const char* raw;
        uint32_t block;
    };
    const Case cases[] = {
        {"          ", 0},
        {"         7", 7},
        {"7         ", 7},          // left-aligned, as some writers leave it
        {"0000000012", 12},
        {"4294967295", 4294967295u},
        {"4294967296", 0},          // past what a block number can be, not block 0 again
        {"99999999999999999999", 0},
        {"        -5", 0},
        {"      12ab", 0},
        {"     1 2  ", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_memo_block(c.raw), c.block) << '"' << c.raw << '"';
}

TEST(MemoBlockTest, EveryBlockReadsBackAsItWasWritten) {
    for (uint32_t block : {1u, 9u, 10u, 512u, 65536u, 999999999u})
        EXPECT_EQ(decode_memo_block(encode_memo_block(kMemo, block)), block);
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// A numeric field's text reads as the number the full text parse gives, to
// the last bit, however it was written.
TEST(NumericFieldTest, EveryWayOfWritingANumberReadsAsTheFullParseGivesIt) {
    const FieldDesc f{"N", 'N', 20, 2};
    const char* texts[] = {
        "      12", "   -0.50", "0.1", "  1234.56", "-9999999.99", "999999999999999", "0.000000000000001",
        "123456789012.345", "1234567890123456",  // 16 digits: past the short way
        "   ", "", "  .5", "5.", "-", "-.", "+5", "1.2.3", "12 34", "1e5", "  0012.30  ",
        "9007199254740993", "3.14159265358979", "-0", "-.5", "12.", ".", "- 5", "1234567890.12345",
        "1234567890.123456",  // 16 digits with a point
    };
    for (const char* text : texts) {
        const std::string_view raw(text);
        const std::size_t b = raw.find_first_not_of(' ');
        const double full = b == std::string_view::npos ? 0.0 : number_from_text(raw.substr(b));
        const Value v = decode_field(f, raw);
        EXPECT_EQ(std::signbit(v.num()), std::signbit(full)) << '"' << text << '"';
        EXPECT_EQ(v.num(), full) << '"' << text << '"';
        EXPECT_EQ(v.decimals(), 2) << '"' << text << '"';
        // The short way, read alone, gives that number or declines.
        double plain = 1.5;
        if (plain_number(raw, plain)) {
            EXPECT_EQ(plain, full) << '"' << text << '"';
            EXPECT_EQ(std::signbit(plain), std::signbit(full)) << '"' << text << '"';
        } else {
            EXPECT_EQ(plain, 1.5) << '"' << text << '"';
        }
    }
    double x;
    EXPECT_TRUE(plain_number("  -12.5", x));
    EXPECT_FALSE(plain_number("1234567890123456", x));
    EXPECT_FALSE(plain_number("12 34", x));
}

}  // namespace
}  // namespace vk
