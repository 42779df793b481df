#include "editor/block.h"

#include <gtest/gtest.h>

namespace velkan {
namespace {

// A std::string, so that the literals in the table join to it with +.
const std::string M(1, kMarker);

TEST(Block, TheTextBetweenTheFirstTwoMarkers) {
    // The text, its block, the text without markers and the text without
    // the block (cut and delete).
    struct Case { std::string text, block, clean, rest; };
    const Case cases[] = {
        {"x" + M + "ABC" + M + "y", "ABC", "xABCy", "xy"},
        {M + "A" + M + "B" + M + "C", "A", "ABC", "BC"},                          // three markers
        {"no markers", "", "no markers", "no markers"},
        {"one" + M + "marker", "", "onemarker", "onemarker"},
        {M + M, "", "", ""},
        {"l3 " + M + "end\r\nline4\r\nst" + M + "art5", "end\r\nline4\r\nst", "l3 end\r\nline4\r\nstart5", "l3 art5"},
        {M + "soft \x8d\nbreak" + M, "soft break", "soft \x8d\nbreak", ""},  // a wrapped line is one line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(marked_block(c.text), c.block) << c.text;
        EXPECT_EQ(without_markers(c.text), c.clean) << c.text;
        EXPECT_EQ(without_block(c.text), c.rest) << c.text;
    }
}

TEST(Block, TheFirstMarkerIsFoundAsTheEditorCountsLinesAndColumns) {
    EXPECT_EQ(first_marker("a\r\nbc" + M + "d").line, 2);
    EXPECT_EQ(first_marker("a\r\nbc" + M + "d").col, 2);
    EXPECT_EQ(first_marker("wrapped \x8d\nx" + M).line, 2) << "a soft break ends a line";
    EXPECT_EQ(first_marker("none").line, 0);
}

}  // namespace
}  // namespace velkan
