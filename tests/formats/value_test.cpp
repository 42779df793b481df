#include "formats/value.h"

#include <gtest/gtest.h>

#include <limits>

namespace vk {
namespace {

TEST(Value, TypeLetters) {
    EXPECT_EQ(Value("x").letter(), 'C');
    EXPECT_EQ(Value(1).letter(), 'N');
    EXPECT_EQ(Value(Date{2451545}).letter(), 'D');
    EXPECT_EQ(Value(true).letter(), 'L');
    EXPECT_EQ(Value::memo("m").letter(), 'M');
    EXPECT_EQ(Value::array(3).letter(), 'A');
    EXPECT_EQ(Value().letter(), 'U');
}

TEST(Value, TextComparisonOverTheRightHandLength) {
    struct Case { const char* l; const char* r; bool exact; bool equal; };
    // Without EXACT only as many bytes as the right side has are compared: FOOBAR = FOO looks at
    // three and holds, FOO = FOOBAR fails as the left runs out, and an empty right side equals any
    // text. Swapping the operands can therefore change the answer.
    const Case cases[] = {
        {"FOOBAR", "FOO", false, true},
        {"FOO", "FOOBAR", false, false},
        {"FOO", "", false, true},
        {"FOOBAR", "FOO", true, false},
        {"FOO  ", "FOO", true, true},  // EXACT ignores trailing blanks only
        {"foo", "FOO", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(values_equal(Value(c.l), Value(c.r), c.exact), c.equal) << c.l << " = " << c.r;
    EXPECT_FALSE(values_identical(Value("FOOBAR"), Value("FOO")));
    EXPECT_TRUE(values_identical(Value("FOO"), Value("FOO")));
}

TEST(Value, OrderingByBytes) {
    EXPECT_LT(compare_values(Value("Beta"), Value("ZETA"), true), 0);
    EXPECT_LT(compare_values(Value("ZETA"), Value("alpha"), true), 0);
    // As a signed char 0xDE would be negative and sort first; the order holds only when bytes
    // compare as unsigned, 222 against 122.
    EXPECT_GT(compare_values(Value("\xDE"), Value("z"), true), 0);  // high bytes sort last
    EXPECT_LT(compare_values(Value(2), Value(10), true), 0);
    EXPECT_LT(compare_values(Value(false), Value(true), true), 0);
}

TEST(Value, ArraysAreSharedByReference) {
    Value a = Value::array(3);
    Value b = a;
    b.arr()[1] = Value("x");
    EXPECT_EQ(a.arr()[1].text(), "x");
    EXPECT_TRUE(a.arr()[0].is_undefined());
    EXPECT_EQ(a.arr().size(), 3u);
}

TEST(Value, ArgumentsByPosition) {
    Args a{Value(3.9), Value("x")};
    EXPECT_EQ(arg_int(a, 0), 3);
    EXPECT_EQ(arg_int(a, 1), 0);  // not a number counts as 0
    EXPECT_TRUE(arg(a, 5).is_undefined());
    Args neg{Value(-2.7)};
    EXPECT_EQ(arg_int(neg, 0), -2);  // cut towards zero
}

TEST(Value, AnyNumberGivesADefinedWholeNumber) {
    const double inf = std::numeric_limits<double>::infinity();
    // Converting a NaN or an out-of-range double to int is undefined in C++, so the limits must be
    // applied before the cast. NaN gives 0 and the rest stops at 2000000000 either way, which fits
    // a 32-bit int.
    struct Case { double n; int whole; } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0}, {inf, 2000000000}, {-inf, -2000000000},
        {1e300, 2000000000}, {-1e300, -2000000000}, {2e9, 2000000000}, {2.9, 2}, {-2.9, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(whole_int(c.n), c.whole) << c.n;
        EXPECT_EQ(arg_int(Args{Value(c.n)}, 0), c.whole) << c.n;
    }
}

// Every kind of value stored over every other, by copy and by move: the
// target ends as the source was, and the source of a copy is untouched.
TEST(Value, AssignmentBetweenKindsKeepsTheWholeValue) {
    const Value inner = Value::array(2);
    const Value kinds[] = {Value(), Value::number(2.5, 2), Value(true), Value(Date{2451545}),
                           Value(std::string(40, 'x')), Value::memo("memo"), inner};
    for (const Value& from : kinds) {
        for (const Value& to : kinds) {
            Value copied = to;
            copied = from;
            EXPECT_EQ(copied.letter(), from.letter());
            EXPECT_EQ(copied.decimals(), from.decimals());
            EXPECT_TRUE(values_identical(copied, from) || from.is_undefined()) << from.letter() << " over " << to.letter();
            Value source = from, moved = to;
            moved = std::move(source);
            EXPECT_EQ(moved.letter(), from.letter());
            EXPECT_TRUE(values_identical(moved, from) || from.is_undefined()) << from.letter() << " over " << to.letter();
        }
    }
    EXPECT_EQ(inner.use_count(), 2);  // the kinds' own reference and this one: none leaked
}

TEST(Value, AValueTakesAnEntryOfItsOwnArray) {
    Value a = Value::array(1);
    a.arr()[0] = Value(std::string(30, 'e'));
    a = a.arr()[0];  // the array goes away while its entry is copied
    EXPECT_EQ(a.text(), std::string(30, 'e'));
    Value b = Value::array(1);
    b.arr()[0] = Value::array(2);
    // The source lies inside the array that b is about to let go, so it must be taken out before
    // the old array is released. Size 2 tells the inner array from the outer one, which has a
    // single entry.
    b = std::move(b.arr()[0]);
    EXPECT_EQ(b.arr().size(), 2u);
}

// A copy shares the text; whichever holder changes it gets its own, by
// each way a text is changed.
TEST(Value, ATextSharedByCopiesIsCopiedOnlyByTheOneThatChanges) {
    struct Change {
        const char* how;
        void (*change)(Value&);
        const char* gives;
    } changes[] = {
        {"appended to", [](Value& v) { v.text_ref() += "!"; }, "shared text!"},
        {"given a text", [](Value& v) { v.set_text("other"); }, "other"},
        {"made a number", [](Value& v) { v.set_number(1, 0); }, ""},
    };
    for (const Change& c : changes) {
        Value original(std::string("shared text"));
        Value copy = original;
        Value in_array = Value::array(1);
        in_array.arr()[0] = original;
        EXPECT_EQ(original.use_count(), 3) << c.how;
        EXPECT_EQ(&copy.text(), &original.text()) << c.how;  // one text, not three
        c.change(copy);
        EXPECT_EQ(copy.text(), c.gives) << c.how;
        EXPECT_EQ(original.text(), "shared text") << c.how;
        EXPECT_EQ(in_array.arr()[0].text(), "shared text") << c.how;
        EXPECT_EQ(original.use_count(), 2) << c.how;
    }
}

// The one holder of a text changes it in place, keeping its buffer, and a
// text made from a dropped one's box starts empty.
TEST(Value, TheOnlyHolderChangesItsTextInPlace) {
    Value v(std::string(100, 'a'));
    const char* buffer = v.text().data();
    v.set_text(std::string(80, 'b'));
    v.text_ref() += "c";
    EXPECT_EQ(v.text().data(), buffer);
    EXPECT_EQ(v.text(), std::string(80, 'b') + "c");
    Value memo = Value::memo(std::string(50, 'm'));
    memo.set_text(memo.text());  // a memo becomes a text of its own text
    EXPECT_EQ(memo.letter(), 'C');
    EXPECT_EQ(memo.text(), std::string(50, 'm'));
    v.clear();
    for (Value fresh : {Value(std::string()), Value(""), Value::memo(""), Value(std::string_view())}) {
        EXPECT_TRUE(fresh.text().empty());
        fresh.text_ref() += "x";
        EXPECT_EQ(fresh.text(), "x");
    }
}

TEST(Value, AMovedValueLeavesItsSourceUndefined) {
    Value a = Value::array(3), t(std::string(40, 't'));
    Value b = std::move(a), u;
    u = std::move(t);
    EXPECT_TRUE(a.is_undefined());
    EXPECT_TRUE(t.is_undefined());
    EXPECT_EQ(b.arr().size(), 3u);
    EXPECT_EQ(b.use_count(), 1);
    EXPECT_EQ(u.text(), std::string(40, 't'));
}

}  // namespace
}  // namespace vk
