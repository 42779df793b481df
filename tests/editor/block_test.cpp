/*
 * Checks marked_block and without_markers on one table of texts: the first gives what lies between
 * the first two markers, or nothing when there are fewer than two, and the second drops every
 * marker.
 */
#include "editor/block.h"

#include <gtest/gtest.h>

namespace velkan {
namespace {

// A std::string, so that the literals in the table join to it with +.
const std::string M(1, kMarker);

TEST(Block, TheTextBetweenTheFirstTwoMarkers) {
    struct Case { std::string text, block, clean; };
    const Case cases[] = {
        {"x" + M + "ABC" + M + "y", "ABC", "xABCy"},
        {M + "A" + M + "B" + M + "C", "A", "ABC"},                       // three markers
        {"no markers", "", "no markers"},
        {"one" + M + "marker", "", "onemarker"},
        {M + M, "", ""},
        {"l3 " + M + "end\r\nline4\r\nst" + M + "art5", "end\r\nline4\r\nst", "l3 end\r\nline4\r\nstart5"},
        {M + "soft \x8d\nbreak" + M, "soft break", "soft \x8d\nbreak"},  // a wrapped line is one line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(marked_block(c.text), c.block) << c.text;
        EXPECT_EQ(without_markers(c.text), c.clean) << c.text;
    }
}

}  // namespace
}  // namespace velkan
