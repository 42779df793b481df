/*
 * Parses one text of real and near-miss headings and checks which of them outline lists, by name
 * and line.
 */
#include "editor/outline.h"

#include <gtest/gtest.h>

namespace velkan {
namespace {

TEST(Outline, ListsTheProcedureAndFunctionLinesInTextOrder) {
    vk::edit::TextLines text = vk::edit::TextLines::parse(
        "* PROCEDURE not_this, a comment\r\n"
        "PROCEDURE Main\r\n"
        "   function Total(a, b)\r\n"
        "PROC short\r\n"
        "STATIC FUNCTION Hidden()\r\n"
        "PRO too_short\r\n"
        "PROCEDURES plural\r\n"
        "FUNCTION\r\n"
        "x = 1 // FUNCTION inside\r\n"
        "a long line that wraps here \x8d\nFUNCTION continued\r\n"
        "func Last");
    std::vector<std::pair<std::string, std::size_t>> got;
    for (const OutlineEntry& e : outline(text)) got.emplace_back(e.name, e.line);
    // Lines count from 0, and each part of a wrapped line counts: the long line takes 9 and 10, so
    // Last is on 11.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::size_t>>{
                       {"Main", 1}, {"Total", 2}, {"short", 3}, {"Hidden", 4}, {"Last", 11}}));
}

}  // namespace
}  // namespace velkan
