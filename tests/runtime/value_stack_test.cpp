// The value stack that holds the LOCALs of running calls.
#include <gtest/gtest.h>

#include "core/locals.h"

namespace vk {
namespace {

// Frames taken in nested order, one too large for a chunk of its own and
// one that no longer fits the rest of a chunk: each keeps its slots where
// they are while those above come and go, and gives them back empty.
TEST(ValueStack, FramesKeepTheirSlotsWhileOthersComeAndGo) {
    ValueStack stack;
    ValueStack::Mark m0 = stack.mark();
    Value* a = stack.take(3);
    a[0] = Value("kept");
    a[2] = Value(7);
    ValueStack::Mark m1 = stack.mark();
    Value* big = stack.take(5000);
    big[4999] = Value(1.5);
    ValueStack::Mark m2 = stack.mark();
    Value* next = stack.take(1020);  // more than the first chunk has left
    next[0] = Value(true);
    stack.give_back(m2, next, 1020);
    stack.give_back(m1, big, 5000);
    EXPECT_EQ(a[0].text(), "kept");
    EXPECT_EQ(a[2].num(), 7);
    EXPECT_TRUE(a[1].is_undefined());
    EXPECT_TRUE(big[4999].is_undefined());
    EXPECT_TRUE(next[0].is_undefined());

    // The same slots are handed out again, undefined.
    Value* again = stack.take(5000);
    EXPECT_EQ(again, big);
    stack.give_back(m1, again, 5000);
    stack.give_back(m0, a, 3);
    EXPECT_TRUE(a[0].is_undefined());
    EXPECT_EQ(stack.take(3), a);
}

}  // namespace
}  // namespace vk
