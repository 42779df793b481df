/*
 * Checks the conversions between dates, day numbers and text. A DateForm carries the pattern, and
 * the epoch that places two-digit years, and both dtoc and ctod work from it, so many cases write
 * a date and read it back. Input that names no real day gives an empty Date rather than an error,
 * and an empty Date is written as blanks.
 */
#include "formats/dates.h"

#include <gtest/gtest.h>

#include <limits>

namespace vk {
namespace {

TEST(Dates, JulianDayNumbers) {
    EXPECT_EQ(date_from_civil(2000, 1, 1).jdn, 2451545);
    EXPECT_EQ(date_from_civil(1970, 1, 1).jdn, 2440588);
    CivilDate c = civil_from_date(Date{2451545});
    EXPECT_EQ(c.year, 2000);
    EXPECT_EQ(c.month, 1);
    EXPECT_EQ(c.day, 1);
    // 2023 is no leap year, so its 29 February gives an empty date, not 1 March.
    EXPECT_TRUE(date_from_civil(2023, 2, 29).empty());
    EXPECT_FALSE(date_from_civil(2024, 2, 29).empty());
}

const DateForm kAmerican{};
const DateForm kAmericanCentury{"mm/dd/yyyy"};

TEST(Dates, DtocCtodRoundTrips) {
    Date d = date_from_civil(1987, 6, 5);
    EXPECT_EQ(dtoc(d, kAmerican), "06/05/87");
    EXPECT_EQ(dtoc(d, kAmericanCentury), "06/05/1987");
    EXPECT_EQ(ctod("06/05/87", kAmerican), d);
    // Four digits in the text are taken as the full year, even where the pattern has only yy.
    EXPECT_EQ(ctod("06/05/1987", kAmerican), d);
    Date y2k = date_from_civil(2026, 12, 20);
    EXPECT_EQ(ctod(dtoc(y2k, kAmericanCentury), kAmerican), y2k);
    // An empty date keeps the separators and the full width of the pattern, 8 or 10 characters.
    EXPECT_EQ(dtoc(Date{}, kAmerican), "  /  /  ");
    EXPECT_EQ(dtoc(Date{}, kAmericanCentury), "  /  /    ");
    EXPECT_TRUE(ctod("13/01/87", kAmerican).empty());
    EXPECT_TRUE(ctod("", kAmerican).empty());
    EXPECT_TRUE(ctod("  /  /  ", kAmerican).empty());
    // 2^32 + 2000: a year that wrapped round would be 2000
    EXPECT_TRUE(ctod("01/01/4294969296", kAmerican).empty());
    EXPECT_TRUE(ctod("99999999999999999999999999/01/1990", kAmerican).empty());
}

// Names are found in any case, as french and Italian show. Each pattern is tried with the short
// and the long year, and the text written must read back as the same date.
TEST(Dates, EachNamedFormWritesAndReadsItsOrder) {
    const Date d = date_from_civil(1987, 6, 5);
    struct Case {
        const char* name;
        const char* two_digit_year;
        const char* four_digit_year;
    } cases[] = {
        {"AMERICAN", "06/05/87", "06/05/1987"}, {"ANSI", "87.06.05", "1987.06.05"},
        {"BRITISH", "05/06/87", "05/06/1987"},  {"french", "05/06/87", "05/06/1987"},
        {"GERMAN", "05.06.87", "05.06.1987"},   {"Italian", "05-06-87", "05-06-1987"},
        {"JAPAN", "87/06/05", "1987/06/05"},    {"USA", "06-05-87", "06-05-1987"},
    };
    for (const Case& c : cases) {
        const std::string pattern = named_date_pattern(c.name);
        ASSERT_TRUE(valid_date_pattern(pattern)) << c.name;
        for (bool century : {false, true}) {
            const DateForm form{pattern_with_century(pattern, century)};
            const std::string text = century ? c.four_digit_year : c.two_digit_year;
            EXPECT_EQ(pattern_has_century(form.pattern), century) << c.name;
            EXPECT_EQ(dtoc(d, form), text) << c.name;
            EXPECT_EQ(ctod(text, form), d) << c.name << " " << text;
        }
    }
    // An unknown name gives an empty pattern, which valid_date_pattern refuses.
    EXPECT_EQ(named_date_pattern("SWEDISH"), "");
    EXPECT_EQ(dtoc(Date{}, {"yyyy.mm.dd"}), "    .  .  ");
}

// There must be exactly three parts, none of them empty: 5/6, 5/6/87/1 and /6/87 all fail. A
// well-formed text still fails when the day does not exist, as 31 February.
TEST(Dates, CtodTakesAnyPunctuationAndBlanksButNoLetters) {
    const DateForm british{"dd/mm/yy"};
    const Date d = date_from_civil(1987, 6, 5);
    struct Case {
        const char* text;
        Date want;
    } cases[] = {
        {"5/6/87", d}, {" 5-6-1987 ", d}, {"05.06.87", d}, {"5/6", {}}, {"5/6/87/1", {}},
        {"5a/6/87", {}}, {"31/02/87", {}}, {"/6/87", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ctod(c.text, british), c.want) << c.text;
    // Without separators the pattern's places say where each part stands.
    const DateForm packed{"yyyymmdd"};
    EXPECT_EQ(dtoc(d, packed), "19870605");
    EXPECT_EQ(ctod("19870605", packed), d);
    EXPECT_TRUE(ctod("198706", packed).empty());
}

// A one- or two-digit year falls in the hundred years that start at the epoch. With 1950, 50 is
// 1950 itself, but 49 would lie before it and becomes 2049.
TEST(Dates, TheEpochPlacesTwoDigitYears) {
    struct Case {
        int epoch;
        const char* text;
        int year;
    } cases[] = {
        {1900, "01/01/49", 1949}, {1950, "01/01/49", 2049}, {1950, "01/01/50", 1950},
        {1950, "01/01/1949", 1949}, {2000, "01/01/00", 2000}, {1980, "01/01/5", 2005},
        {1950, "01/01/049", 49},  // three digits are the year as written
    };
    for (const Case& c : cases)
        EXPECT_EQ(civil_from_date(ctod(c.text, {"mm/dd/yy", c.epoch})).year, c.year) << c.epoch << " " << c.text;
}

// A valid pattern has day, month and year once each, in any letter case, with two places for day
// and month and two or four for the year.
TEST(Dates, OnlyPatternsThatReadBackAreValid) {
    for (const char* good : {"dd/mm/yyyy", "DD.MM.YY", "yyyymmdd", "mm-dd-yyyy"}) EXPECT_TRUE(valid_date_pattern(good)) << good;
    for (const char* bad : {"d/m/yy", "dd/mm", "dd/mm/yy/dd", "mm/mm/yy", "yyy/mm/dd", ""})
        EXPECT_FALSE(valid_date_pattern(bad)) << bad;
}

// -7.9 moves back 7 days, from 7 March to 29 February 2024; rounding down would give the 28th.
// Results out of range, NaN and infinity give an empty date.
TEST(Dates, MovedByDaysStaysInTheCalendar) {
    const Date d = date_from_civil(2024, 3, 7);
    struct Case { double days; Date moved; } cases[] = {
        {1, date_from_civil(2024, 3, 8)},
        {-7.9, date_from_civil(2024, 2, 29)},  // whole days, cut towards zero
        {1e10, {}},
        {-1e10, {}},
        {3e6, {}},  // past the year 9999
        {std::numeric_limits<double>::quiet_NaN(), {}},
        {std::numeric_limits<double>::infinity(), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(date_moved(d, c.days), c.moved) << c.days;
    EXPECT_TRUE(date_moved(Date{}, 5).empty());
}

// The text is always eight characters, year first, and eight blanks stand for the empty date in
// both directions.
TEST(Dates, Dtos) {
    Date d = date_from_civil(2026, 12, 20);
    EXPECT_EQ(dtos(d), "20261220");
    EXPECT_EQ(date_from_dtos("20261220"), d);
    EXPECT_EQ(dtos(Date{}), "        ");
    EXPECT_TRUE(date_from_dtos("        ").empty());
}

}  // namespace
}  // namespace vk
