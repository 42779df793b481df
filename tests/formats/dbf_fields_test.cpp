#include <gtest/gtest.h>

#include <string>

#include "formats/dbf.h"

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
