/*
 * Exercises a single entry field without a screen. A field is built from a value, a picture and a
 * date form; keys change its buffer, and the tests compare that buffer, the value read back from
 * it and the text displayed at rest. These three can differ: the buffer may hold a half-typed
 * number or a literal that the value leaves out, and an impossible date gives no value at all.
 */
#include "ui/edit/entry_field.h"

#include <gtest/gtest.h>

#include "formats/dates.h"

namespace vk {
namespace {

// Feeds the keys one by one and ignores what type() answers, so a refused character is passed over
// and the next one is still tried. The unsigned char keeps codes above 127 from turning negative.
void type_all(EntryField& f, std::string_view keys, bool insert = false) {
    for (unsigned char c : keys) f.type(c, insert);
}

// One row of the table below: the field built from start and picture, the keys typed into it, and
// the buffer expected afterwards. The text in what labels a failure.
struct PictureCase {
    const char* what;
    Value start;
    const char* picture;
    const char* typed;
    const char* buffer;  // after typing, overwriting from the first position
};

class PictureLetters : public ::testing::TestWithParam<PictureCase> {};

// Runs once for each row and looks at the buffer only, not at the value.
TEST_P(PictureLetters, AcceptAndRefuse) {
    const PictureCase& c = GetParam();
    EntryField f(c.start, c.picture, {});
    type_all(f, c.typed);
    EXPECT_EQ(f.buffer(), c.buffer) << c.what;
}

// A refused character leaves the cursor in place: under "AAAA", "a1b-c" puts a, b and c side by
// side and the fourth position stays blank. Old text beyond the typed part remains, as in "Xbc",
// except where the first key replaces the whole value, as for numbers and @K.
INSTANTIATE_TEST_SUITE_P(
    EntryField, PictureLetters,
    ::testing::Values(
        PictureCase{"A takes letters only", Value("    "), "AAAA", "a1b-c", "abc "},
        PictureCase{"9 in a text takes digits only", Value("    "), "9999", "1x2-3", "123 "},
        PictureCase{"X takes anything", Value("   "), "XXX", "a1-", "a1-"},
        PictureCase{"! turns to upper case", Value("   "), "!!!", "ab1", "AB1"},
        PictureCase{"@! turns every letter to upper case", Value("abc"), "@!", "x", "Xbc"},
        PictureCase{"Y takes Y or N, shows Y/N", Value(false), "Y", "xy", "Y"},
        PictureCase{"Y takes T as yes", Value(false), "Y", "t", "Y"},
        PictureCase{"a logical without picture shows T/F", Value(true), "", "n", "F"},
        PictureCase{"9 in a number refuses letters", Value(0), "9999", "ab", "   0"},
        PictureCase{"9 in a number: the first digit replaces the value", Value(1234), "9999", "25", "25  "},
        PictureCase{"@K: the first character typed replaces the text", Value("beta  "), "@K", "ze", "ze    "},
        PictureCase{"positions beyond the picture take anything", Value("abcdef"), "AA", "xy1", "xy1def"},
        PictureCase{"a date skips its slashes", Value(Date{}), "", "123123", "12/31/23"},
        PictureCase{"a date takes digits only", Value(Date{}), "", "1a2", "12/  /  "}));

TEST(EntryField, TextWidthIsTheLongerOfValueAndPicture) {
    // The value has 3 characters and the picture 8, so the width is 8; further down, 10 against 4
    // gives 10.
    EXPECT_EQ(EntryField(Value("FOO"), "AAAAAAAA", {}).width(), 8);
    EXPECT_EQ(EntryField(Value(std::string(55, ' ')), "", {}).width(), 55);
    EXPECT_EQ(EntryField(Value("ABCDEFGHIJ"), "AAAA", {}).width(), 10);
}

TEST(EntryField, TextGrownIntoThePictureLosesOnlyThePadding) {
    EntryField same(Value("FOO"), "AAAAAAAA", {});
    EXPECT_EQ(same.value()->text(), "FOO");  // unchanged: exactly as it was
    EntryField grown(Value("FOO"), "AAAAAAAA", {});
    // The cursor goes behind the last letter, column 3, and not to the end of the padding. BAR
    // then gives FOOBAR, and the two blanks left over from the picture's width are dropped.
    grown.end();
    type_all(grown, "BAR");
    EXPECT_EQ(grown.value()->text(), "FOOBAR");
    EntryField shrunk(Value("FOO"), "AAAAAAAA", {});
    shrunk.del();
    EXPECT_EQ(shrunk.value()->text(), "OO ");  // the value's own width is kept
}

TEST(EntryField, EditingKeys) {
    EntryField f(Value("ABCDE"), "", {});
    f.right();
    f.right();
    // Typed at column 2, x pushes C and D to the right and E out of the field. The later backspace
    // brings in a blank and not the lost E.
    f.type('x', true);  // insert: the last character falls off
    EXPECT_EQ(f.buffer(), "ABxCD");
    EXPECT_EQ(f.cursor_column(), 3);
    f.backspace();
    EXPECT_EQ(f.buffer(), "ABCD ");
    EXPECT_EQ(f.cursor_column(), 2);
    f.del();
    EXPECT_EQ(f.buffer(), "ABD  ");
    f.end();
    EXPECT_EQ(f.cursor_column(), 3);
    f.home();
    f.right();
    f.clear_to_end();
    EXPECT_EQ(f.buffer(), "A    ");
    f.home();
    // At column 0 there is nowhere further left, and the cursor stays.
    f.left();
    EXPECT_EQ(f.cursor_column(), 0);
}

TEST(EntryField, TypingTheLastPositionReportsPastEnd) {
    EntryField f(Value("  "), "XX", {});
    EXPECT_EQ(f.type('a', {}), EntryField::Typed::Accepted);
    EXPECT_EQ(f.type('b', {}), EntryField::Typed::PastEnd);
    // The cursor stays on the last position after PastEnd, so the next key overwrites it and
    // reports PastEnd again. A character the picture does not allow answers Refused even though
    // there is room.
    EXPECT_EQ(f.cursor_column(), 1);
    EXPECT_EQ(f.type('1', {}), EntryField::Typed::PastEnd);
    EXPECT_EQ(EntryField(Value("  "), "AA", {}).type('1', {}), EntryField::Typed::Refused);
}

TEST(EntryField, NumbersKeepTheirPicturesDecimals) {
    EntryField f(Value(3.5), "999.99", {});
    EXPECT_EQ(f.buffer(), "  3.50");
    // The first digit clears the old 3.50, "12" is typed from the left, and the point moves it up
    // to the decimal column: " 12.5 ". The missing last decimal appears only in display().
    type_all(f, "12.5");  // the point puts the whole part against it
    EXPECT_EQ(f.buffer(), " 12.5 ");
    EXPECT_DOUBLE_EQ(f.value()->num(), 12.5);
    EXPECT_EQ(f.value()->decimals(), 2);
    EXPECT_EQ(f.display(), " 12.50");
}

TEST(EntryField, NumberWithoutPictureUsesItsOwnWidth) {
    EntryField f(Value(42), "", {});
    EXPECT_EQ(f.buffer(), "        42");
    // Moving first keeps the old value for editing, while in g a digit as the first key replaces
    // 42 altogether.
    f.end();  // not a first key that types: the value stays to be edited
    EXPECT_EQ(f.value()->num(), 42);
    EntryField g(Value(42), "", {});
    type_all(g, "7");
    EXPECT_EQ(g.display(), "         7");
}

TEST(EntryField, InsertedLiteralsAreShownAndSkippedButNotKept) {
    EntryField f(Value("5551234"), "@R 999-9999", {});
    // With @R the seven characters of the text spread over eight positions; the dash belongs to
    // the picture and is left out of the value.
    EXPECT_EQ(f.buffer(), "555-1234");
    EXPECT_EQ(f.value()->text(), "5551234");
    type_all(f, "1234567");  // the cursor passes over the dash
    EXPECT_EQ(f.buffer(), "123-4567");
    EXPECT_EQ(f.value()->text(), "1234567");
    EXPECT_EQ(f.display(), "123-4567");
    // Without R the dash is part of the value, in place of the text's character there.
    EntryField g(Value("5551234"), "999-9999", {});
    // Here the dash covers the fourth character, the 1, so 555 and 234 remain and the eighth
    // position is blank.
    EXPECT_EQ(g.buffer(), "555-234 ");
    type_all(g, "1234567");
    EXPECT_EQ(g.value()->text(), "123-4567");
}

TEST(EntryField, ANumberAtRestShowsItsPictureWhereItKeepsTheWidth) {
    // Each result is exactly as wide as the picture behind its @ function: a zero under @Z becomes
    // five blanks, and @B moves 42 to the left of its four positions.
    struct Case { double n; const char* picture; const char* shown; } cases[] = {
        {1234.5, "9,999.99", "1,234.50"},
        {0, "@Z 9,999", "     "},
        {42, "@B 9999", "42  "},
        {1234.5, "@E 9,999.99", "1.234,50"},
        {-5, "@( 999", " -5"},  // parentheses would not fit the field
    };
    for (const Case& c : cases) EXPECT_EQ(EntryField(Value(c.n), c.picture, {}).display(), c.shown) << c.picture;
}

TEST(EntryField, DatesRoundTripAndRefuseImpossibleOnes) {
    Date d = date_from_civil(2024, 2, 29);
    EntryField same(Value(d), "", {});
    EXPECT_EQ(same.buffer(), "02/29/24");
    EXPECT_EQ(same.value()->date(), d);
    EntryField bad(Value(d), "", {});
    // Only month and day are overtyped, which makes 02/30/24. No such day exists, so value() is
    // empty.
    type_all(bad, "0230");
    EXPECT_FALSE(bad.value().has_value());
    EntryField cleared(Value(d), "", {});
    // A blanked field is different from an impossible one: it does have a value, the empty date.
    cleared.clear_to_end();
    EXPECT_TRUE(cleared.value()->date().empty());
    EXPECT_EQ(EntryField(Value(d), "", DateForm{"mm/dd/yyyy"}).buffer(), "02/29/2024");
}

TEST(EntryField, ADateIsTypedAndReadInTheDateForm) {
    // The keys hold digits only, as the cursor passes over the separators of the form. In the
    // second case 1950 starts the hundred years that a two-digit year falls in, so 49 is read as
    // 2049 and not 1949.
    struct Case {
        DateForm form;
        const char* keys;
        const char* buffer;
        CivilDate want;
    } cases[] = {
        {{"dd/mm/yy"}, "251287", "25/12/87", {1987, 12, 25}},
        {{"dd/mm/yy", 1950}, "010149", "01/01/49", {2049, 1, 1}},
        {{"dd.mm.yyyy"}, "05062031", "05.06.2031", {2031, 6, 5}},
        {{"yy.mm.dd"}, "870605", "87.06.05", {1987, 6, 5}},
        {{"yyyymmdd"}, "19870605", "19870605", {1987, 6, 5}},
    };
    for (const Case& c : cases) {
        EntryField f(Value(Date{}), "", c.form);
        type_all(f, c.keys);
        EXPECT_EQ(f.buffer(), c.buffer) << c.form.pattern;
        ASSERT_TRUE(f.value().has_value()) << c.form.pattern;
        CivilDate got = civil_from_date(f.value()->date());
        // Folds each date into one number, such as 19871225, so a single comparison covers year,
        // month and day.
        EXPECT_EQ(got.year * 10000 + got.month * 100 + got.day, c.want.year * 10000 + c.want.month * 100 + c.want.day)
            << c.form.pattern;
    }
    EntryField british(Value(date_from_civil(1987, 12, 25)), "", DateForm{"dd/mm/yy"});
    EXPECT_EQ(british.buffer(), "25/12/87");
    type_all(british, "1313");  // month 13
    EXPECT_FALSE(british.value().has_value());
    EXPECT_EQ(EntryField(Value(Date{}), "", DateForm{"dd.mm.yyyy"}).buffer(), "  .  .    ");
}

}  // namespace
}  // namespace vk
