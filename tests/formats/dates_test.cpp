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
    EXPECT_TRUE(date_from_civil(2023, 2, 29).empty());
    EXPECT_FALSE(date_from_civil(2024, 2, 29).empty());
}

TEST(Dates, DtocCtodRoundTrips) {
    Date d = date_from_civil(1987, 6, 5);
    EXPECT_EQ(dtoc(d, false), "06/05/87");
    EXPECT_EQ(dtoc(d, true), "06/05/1987");
    EXPECT_EQ(ctod("06/05/87"), d);
    EXPECT_EQ(ctod("06/05/1987"), d);
    Date y2k = date_from_civil(2026, 12, 20);
    EXPECT_EQ(ctod(dtoc(y2k, true)), y2k);
    EXPECT_EQ(dtoc(Date{}, false), "  /  /  ");
    EXPECT_TRUE(ctod("13/01/87").empty());
    EXPECT_TRUE(ctod("").empty());
    EXPECT_TRUE(ctod("  /  /  ").empty());
    // 2^32 + 2000: a year that wrapped round would be 2000
    EXPECT_TRUE(ctod("01/01/4294969296").empty());
    EXPECT_TRUE(ctod("99999999999999999999999999/01/1990").empty());
}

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

TEST(Dates, Dtos) {
    Date d = date_from_civil(2026, 12, 20);
    EXPECT_EQ(dtos(d), "20261220");
    EXPECT_EQ(date_from_dtos("20261220"), d);
    EXPECT_EQ(dtos(Date{}), "        ");
    EXPECT_TRUE(date_from_dtos("        ").empty());
}

}  // namespace
}  // namespace vk
