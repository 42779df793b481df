#include "editor/title_line.h"

#include <gtest/gtest.h>

namespace velkan {
namespace {

TEST(TitleLine, NameDescriptionAndCount) {
    EXPECT_EQ(title_line("FOO     ", "Test                          ", 3), "[FOO]   [Test]  [3 Variables]");
    EXPECT_EQ(title_line("FOO", std::string(30, ' '), 0), "[FOO]   []  [0 Variables]");
    // The longest title ends at column 63, before the memory text at 64.
    std::string longest = title_line("ABCDEFGH", std::string(30, 'd'), 100);
    EXPECT_EQ(2 + static_cast<int>(longest.size()) - 1, 63);
}

}  // namespace
}  // namespace velkan
