/*
 * Pins the exact text of the editor's status pieces, whose line and column parts keep one width
 * whatever the number.
 */
#include "editor/status_texts.h"

#include <gtest/gtest.h>

namespace velkan {
namespace {

TEST(StatusTexts, FixedWidths) {
    EXPECT_EQ(insert_indicator_text(true), "<  Insert >");
    EXPECT_EQ(insert_indicator_text(false), "<Overwrite>");
    EXPECT_EQ(line_text(12), "<Line: 12  ");
    EXPECT_EQ(line_text(7), "<Line: 7   ");
    EXPECT_EQ(line_text(12345), "<Line:12345");  // the same width: "Col:" stays where it is
    // Six digits do not fit after "<Line:", so the label shortens to keep 11 characters.
    EXPECT_EQ(line_text(524289), "<Ln: 524289");
    EXPECT_EQ(column_text(5), "Col: 5  >");
    // Three digits fit in the 9 characters; 1234 loses its last.
    EXPECT_EQ(column_text(1234), "Col: 123>");
    EXPECT_EQ(memory_text(640), "Aval Mem = 640K");
}

}  // namespace
}  // namespace velkan
