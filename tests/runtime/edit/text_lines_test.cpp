#include "runtime/edit/text_lines.h"

#include <gtest/gtest.h>

namespace vk::edit {
namespace {

TEST(TextLines, KeepsEveryKindOfBreakByteForByte) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, Break>> lines;
    };
    const Case cases[] = {
        {"", {{"", Break::None}}},
        {"abc", {{"abc", Break::None}}},
        {"ab\r\ncd", {{"ab", Break::Hard}, {"cd", Break::None}}},
        {"ab\x8d\ncd\r\n", {{"ab", Break::Soft}, {"cd", Break::Hard}, {"", Break::None}}},
        {"ab\ncd", {{"ab", Break::Lf}, {"cd", Break::None}}},
        // A CR or a 141 without LF is an ordinary character.
        {"a\rb\x8d" "c", {{"a\rb\x8d" "c", Break::None}}},
        {"\r\n\n", {{"", Break::Hard}, {"", Break::Lf}, {"", Break::None}}},
    };
    for (const Case& c : cases) {
        TextLines t = TextLines::parse(c.text);
        ASSERT_EQ(t.count(), c.lines.size()) << c.text;
        for (std::size_t i = 0; i < t.count(); ++i) {
            EXPECT_EQ(t[i].text, c.lines[i].first) << c.text << " line " << i;
            EXPECT_EQ(t[i].end, c.lines[i].second) << c.text << " line " << i;
        }
        EXPECT_EQ(t.str(), c.text);
    }
}


}  // namespace
}  // namespace vk::edit
