#include "runtime/settings.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

TEST(Settings, SStatNumbersTheSwitchesAlphabetically) {
    Settings s;
    s.set(Setting::Cursor, false);
    EXPECT_FALSE(s.s_stat(6));
    s.set(Setting::Cursor, true);
    EXPECT_TRUE(s.s_stat(6));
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
    EXPECT_FALSE(s.s_stat(0));
    EXPECT_FALSE(s.s_stat(20));
    EXPECT_FALSE(s.s_stat(-3));
}

}  // namespace
}  // namespace vk
