/*
 * Pins down the text and array helpers on small inputs: trimming, cutting, searching, padding and
 * repeating strings, then sorting, deleting from and inserting into arrays of values. Positions
 * handed to the helpers count from 1, while the C++ subscripts that check an array count from 0.
 * Each test builds its own data, so none depends on another having run.
 */
#include "formats/textfns.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

TEST(TextFns, Basics) {
    EXPECT_EQ(trim("ab  "), "ab");
    EXPECT_EQ(alltrim("  ab  "), "ab");
    EXPECT_EQ(substr("abcdef", 3), "cdef");
    EXPECT_EQ(substr("abcdef", -2), "ef");
    EXPECT_EQ(substr("abc", 9), "");
    EXPECT_EQ(at("aa", "baab"), 2);
    EXPECT_EQ(at("x", "abc"), 0);
    // The literal is split because a hex escape takes in every hex digit behind it, and b is one.
    // Without a third argument each match is removed.
    EXPECT_EQ(strtran("a\xDE" "b\xDE", "\xDE"), "ab");
    EXPECT_EQ(strtran("aaa", "a", "bb"), "bbbbbb");
    EXPECT_EQ(padr("abc", 5), "abc  ");
    EXPECT_EQ(padl("7", 3), "  7");
}

TEST(TextFns, ReplicateRepeatsWholeTimes) {
    struct Row { const char* s; int n; const char* out; };
    const Row rows[] = {{"ab", 3, "ababab"}, {"abc", 1, "abc"}, {"x", 0, ""}, {"ab", -2, ""}, {"", 5, ""},
                        {"xyz", 5, "xyzxyzxyzxyzxyz"}, {"a", 7, "aaaaaaa"}};
    for (const Row& r : rows) EXPECT_EQ(replicate(r.s, r.n), r.out) << r.s << " " << r.n;
    std::string long_one = replicate("xyz", 100001);
    ASSERT_EQ(long_one.size(), 300003u);
    for (std::size_t i = 0; i < long_one.size(); ++i)
        if (long_one[i] != "xyz"[i % 3]) FAIL() << "at " << i;
}

TEST(TextFns, AsortByBytesWithUnsetEntriesBehind) {
    Array a(5);
    // First bytes decide: B is 0x42, Z is 0x5A and a is 0x61, so lower case comes after all
    // capitals.
    a[0] = Value("ZETA           ");
    a[1] = Value("alpha          ");
    a[2] = Value("Beta           ");
    asort(a);
    EXPECT_EQ(a[0].text(), "Beta           ");
    EXPECT_EQ(a[1].text(), "ZETA           ");
    EXPECT_EQ(a[2].text(), "alpha          ");
    EXPECT_TRUE(a[3].is_undefined());
    EXPECT_TRUE(a[4].is_undefined());
}

TEST(TextFns, AdelAndAinsKeepTheSize) {
    Array a{Value("a"), Value("b"), Value("c")};
    adel(a, 2);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].text(), "a");
    EXPECT_EQ(a[1].text(), "c");
    EXPECT_TRUE(a[2].is_undefined());
    // Inserting at 1 moves a and c up one place and pushes the unset last entry out.
    ains(a, 1);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_TRUE(a[0].is_undefined());
    EXPECT_EQ(a[1].text(), "a");
    EXPECT_EQ(a[2].text(), "c");
    adel(a, 0);  // out of range: nothing happens
    EXPECT_EQ(a[1].text(), "a");
}

TEST(TextFns, Empty) {
    EXPECT_TRUE(is_empty(Value("   ")));
    EXPECT_FALSE(is_empty(Value(" x ")));
    EXPECT_TRUE(is_empty(Value(0)));
    EXPECT_TRUE(is_empty(Value(Date{})));
    EXPECT_TRUE(is_empty(Value()));
}

}  // namespace
}  // namespace vk
