/*
 * Checks the line container of the editor in two ways. Texts with each kind of break are parsed,
 * compared line by line and put together again, which must give the same bytes. Then a long run of
 * random inserts and erases is applied both to the container and to a plain vector, and the two
 * are compared after each step.
 */
#include "ui/edit/text_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vk::edit {
namespace {

TEST(TextLines, KeepsEveryKindOfBreakByteForByte) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, Break>> lines;
    };
    // The last line has Break::None, so a text that ends in a break yields one more, empty line,
    // and an empty text is a single empty line. The literal "\x8d" "c" is split because c is a hex
    // digit and would be read as part of the escape.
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

// Lines put in and taken away at random places, in runs and one by one,
// against a plain vector doing the same: the order, the texts, the breaks
// and the iteration agree after every step, also when the gap has to
// grow or is used up exactly.
TEST(TextLines, InsertsAndErasesAnywhereAsAPlainListWould) {
    std::mt19937 rng(7);
    // The upper bound is included, so a position can equal the count, which means inserting at the
    // very end, and a run can have length 0.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % (n + 1)); };
    TextLines t = TextLines::parse("a\r\nb\nc");
    std::vector<Line> want = {{"a", Break::Hard}, {"b", Break::Lf}, {"c", Break::None}};
    int made = 0;
    auto fresh = [&] {
        ++made;
        // Up to 39 extra x's vary the length of the text, and the remainder by 4 goes through the
        // break kinds in turn.
        return Line{"line " + std::to_string(made) + std::string(made % 40, 'x'), Break(made % 4)};
    };
    for (int step = 0; step < 4000; ++step) {
        std::size_t at = pick(want.size());
        switch (rng() % 5) {
            // Single inserts take two of the five numbers and so come up twice as often as each
            // other operation.
            case 0:
            case 1: {
                Line l = fresh();
                t.insert(at, l);
                want.insert(want.begin() + static_cast<std::ptrdiff_t>(at), l);
                break;
            }
            case 2: {
                std::vector<Line> run;
                for (std::size_t n = pick(30); n > 0; --n) run.push_back(fresh());
                t.insert(at, run.begin(), run.end());
                want.insert(want.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
                break;
            }
            case 3: {
                std::size_t n = pick(12);
                t.insert_blank(at, n);
                want.insert(want.begin() + static_cast<std::ptrdiff_t>(at), n, Line{});
                break;
            }
            default: {
                // Cut off at the count, because at + pick(20) may lie beyond the last line. If
                // last equals at, the erase must change nothing.
                std::size_t last = std::min(want.size(), at + pick(20));
                t.erase(at, last);
                want.erase(want.begin() + static_cast<std::ptrdiff_t>(at),
                           want.begin() + static_cast<std::ptrdiff_t>(last));
                break;
            }
        }
        // The counts are compared first, as the loop below indexes want by the place of each line
        // in t.
        ASSERT_EQ(t.count(), want.size()) << "step " << step;
        std::size_t i = 0;
        for (const Line& l : t) {
            ASSERT_EQ(l.text, want[i].text) << "step " << step << " line " << i;
            ASSERT_EQ(l.end, want[i].end) << "step " << step << " line " << i;
            ++i;
        }
        // An erase can take the last line away. Both lists then get one blank line, so the next
        // step does not start from nothing.
        if (want.empty()) t.push_back(Line{}), want.push_back(Line{});
    }
}

}  // namespace
}  // namespace vk::edit
