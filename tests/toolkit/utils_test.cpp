/*
 * Checks the text, array and variable helpers one by one, mostly with values at the edges: widths
 * of zero or less, gaps in arrays, wrong types and unknown names. Several are called both directly
 * and through Args, the form that takes untyped values and returns a Value.
 */
#include "toolkit/utils.h"

#include <gtest/gtest.h>

#include "formats/dates.h"
#include "formats/numtext.h"
#include "support/test_support.h"

namespace vk {
namespace {

Value array_of(std::initializer_list<Value> items) {
    Value a = Value::array(items.size());
    std::size_t i = 0;
    for (const Value& v : items) a.arr()[i++] = v;
    return a;
}

TEST(Addspace, PadsOrCutsToTheWidth) {
    EXPECT_EQ(ADDSPACE("abc", 5), "abc  ");
    EXPECT_EQ(ADDSPACE("abcdef", 4), "abcd");
    EXPECT_EQ(ADDSPACE("abc", 0), "");
    EXPECT_EQ(ADDSPACE("abc", -3), "");
    // The width is cut, not rounded: 3.9 gives three characters.
    EXPECT_EQ(ADDSPACE(Args{Value("ab"), 3.9}).text(), "ab ");
}

TEST(Var2char, ShowsTheNamedVariableAsText) {
    test::TestRuntime t;
    Memvars& v = t.rt().vars();
    v.assign("NUM", Value(1234));
    // The number comes from a text so that it carries two decimals; VAR2CHAR must show 12.50, not
    // 12.5.
    v.assign("FRAC", val_text("12.50"));
    v.assign("NEG", Value(-7.25));
    v.assign("TXT", Value("ab  "));
    v.assign("NO", Value(false));
    v.assign("YES", Value(true));
    v.assign("MEMO", Value::memo("long text"));
    v.assign("DAY", Value(date_from_civil(1990, 7, 4)));
    v.assign("ARR", Value::array(2));
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"NUM", "1234"}, {"FRAC", "12.50"}, {"NEG", "-7.25"}, {"TXT", "ab  "}, {"NO", ".F."},
        {"yes", ".T."},  {"MEMO", ""},      {"DAY", "07/04/90"},
    };
    // The lower-case "yes" finds YES, so names match in either case. A memo gives an empty text,
    // still of type C, unlike the array and the unknown name below, which give an undefined value.
    for (const Case& c : cases) {
        Value r = VAR2CHAR(c.name);
        EXPECT_EQ(r.letter(), 'C') << c.name;
        EXPECT_EQ(r.text(), c.text) << c.name;
    }
    EXPECT_TRUE(VAR2CHAR("ARR").is_undefined());
    EXPECT_TRUE(VAR2CHAR("NOSUCH").is_undefined());
}

TEST(Atnext, FindsTheNthOccurrence) {
    // The literals are split because a hex escape swallows all hex digits that follow it, and c, d
    // and e are such digits.
    const std::string one_marker = "ab\xDE" "cd", two_markers = "ab\xDE" "cd\xDE" "ef";
    struct Case {
        std::string find, in;
        int n, at;
    } cases[] = {
        {"\xDE", one_marker, 2, 0}, {"\xDE", two_markers, 2, 6}, {"aa", "aaaa", 2, 2},
        {"a", "banana", 0, 2},      {"a", "banana", 3, 6},       {"a", "banana", 4, 0},
        {"x", "banana", 1, 0},      {"\xFF", "\xFF\xFF", 2000000000, 1},
    };
    // Positions count from 1, and 0 means not found. Matches may overlap: the second "aa" in
    // "aaaa" starts at 2. A count of 0 acts like 1, and banana has no fourth "a".
    for (const Case& c : cases) EXPECT_EQ(ATNEXT(c.find, c.in, c.n), c.at) << c.find << " in " << c.in << " #" << c.n;
}

TEST(Aleng, CountsDefinedEntriesBehindGapsToo) {
    Value a = Value::array(5);
    a.arr()[0] = Value(1);
    a.arr()[3] = Value("x");
    EXPECT_EQ(ALENG(a), 2);
    EXPECT_EQ(ALENGTH(Args{a}).num(), 2);
    EXPECT_EQ(ALENG(Value(12)), 0);
    EXPECT_EQ(ALENG(Value("text")), 0);
}

TEST(Delarray, LeavesEveryEntryUnsetAndTheSizeAlone) {
    Value a = Value::array(25);
    for (int i = 0; i < 25; ++i) a.arr()[i] = Value(i);
    // The second handle shows that DELARRAY empties the shared array itself and not a copy of it.
    Value copy = a;  // the same array, by reference
    EXPECT_EQ(DELARRAY(Args{a}).text(), "");
    ASSERT_EQ(copy.arr().size(), 25u);
    EXPECT_EQ(ALENG(copy), 0);
    Value n(5);
    EXPECT_EQ(DELARRAY(Args{n}).text(), "");
    EXPECT_EQ(n.num(), 5);
}

TEST(Bigelem, MeasuresTheLongestTextEntry) {
    // The number 12345 has five digits but is no text, so the longest entry is "abcd" with 4.
    EXPECT_EQ(BIGELEM(array_of({Value("ab"), Value(12345), Value("abcd")})), 4);
    EXPECT_EQ(BIGELEM(array_of({Value(1), Value::memo("a long memo"), Value(true)})), 0);
    EXPECT_EQ(BIGELEM(Value("not an array")), 0);
}

}  // namespace
}  // namespace vk
