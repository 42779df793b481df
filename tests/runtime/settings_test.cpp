/*
 * Checks the switches behind SET and the date format kept with them. Switches are changed by name
 * and read back by number through s_stat, while the Century switch and the date pattern are two
 * views of one state, so a change to either shows in the other. The last test covers the
 * environment value that controls animations.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

TEST(Settings, SStatNumbersTheSwitchesAlphabetically) {
    Settings s;
    s.set(Setting::Cursor, false);
    EXPECT_FALSE(s.s_stat(6));
    s.set(Setting::Cursor, true);
    EXPECT_TRUE(s.s_stat(6));
    // Numbers 13 and 14 both report Intensity, so they must agree whatever its state.
    EXPECT_EQ(s.s_stat(13), s.s_stat(14));
    s.set(Setting::Intensity, false);
    EXPECT_FALSE(s.s_stat(13));
    EXPECT_FALSE(s.s_stat(14));
    s.set(Setting::Wrap, true);
    EXPECT_TRUE(s.s_stat(19));
    s.set(Setting::Softseek, true);
    EXPECT_TRUE(s.s_stat(17));
    s.set(Setting::Print, true);
    EXPECT_TRUE(s.s_stat(15));
    // Numbers without a switch give false rather than an error.
    EXPECT_FALSE(s.s_stat(0));
    EXPECT_FALSE(s.s_stat(20));
    EXPECT_FALSE(s.s_stat(-3));
}

TEST(Settings, CenturyAndTheDatePatternStayOneSetting) {
    Settings s;
    EXPECT_EQ(s.date_form().pattern, "mm/dd/yy");
    s.set(Setting::Century, true);
    EXPECT_EQ(s.date_form().pattern, "mm/dd/yyyy");
    // A two-digit year in the pattern turns Century off.
    s.set_date_pattern("yy.mm.dd");
    EXPECT_FALSE(s.on(Setting::Century));
    s.set_date_pattern("dd-mm-yyyy");
    EXPECT_TRUE(s.on(Setting::Century));
    s.set(Setting::Century, false);
    // Only the year is shortened; the order and the dashes stay.
    EXPECT_EQ(s.date_form().pattern, "dd-mm-yy");
    EXPECT_EQ(s.date_form().epoch, 1900);
}

TEST(Settings, VelkanAnimateTurnsTheAnimationsOffOnlyWhenItSaysNo) {
    struct Case {
        const char* value;
        bool animate;
    };
    // A null pointer stands for an unset variable. Only whole words count, in either case, so "00"
    // and "offf" leave the animations on.
    const Case cases[] = {{nullptr, true}, {"", true},     {"1", true},   {"yes", true}, {"0", false},
                          {"no", false},   {"NO", false},  {"off", false}, {"Off", false}, {"false", false},
                          {"00", true},    {"offf", true}};
    for (const Case& c : cases)
        EXPECT_EQ(animate_from_environment(c.value), c.animate) << (c.value ? c.value : "(unset)");
}

}  // namespace
}  // namespace vk
