#include "terminal/page_view.h"

#include <gtest/gtest.h>

#include "terminal/screen.h"

namespace vk {
namespace {

// The sign-on background: shades on every row, a shadow's attribute on row 24.
Screen shaded_page() {
    Screen s;
    s.box(0, 0, 24, 79, std::string(9, '\xB1'), 0x03);
    for (int c = 1; c < kCols; ++c) s.put_attr(24, c, 0x08);
    return s;
}

TEST(PageView, PlaceInWindowsOfEachSize) {
    Screen page = shaded_page();
    struct Row { int lines, cols; PageView view; };
    const Row rows[] = {
        {25, 80, {true, 0, 25, 0, 0}},
        {24, 80, {true, 0, 24, 0, 0}},
        {40, 120, {true, 0, 25, 7, 20}},
        {26, 81, {true, 0, 25, 0, 0}},   // one spare line and column: cut towards the top left
        {24, 100, {true, 0, 24, 0, 10}},
        {23, 80, {}},
        {24, 79, {}},
        {20, 60, {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(page_view(r.lines, r.cols, page.bytes()), r.view) << r.lines << " x " << r.cols;
}

TEST(PageView, On24LinesTheBottomRowShowsWhileSomethingStandsOnIt) {
    Screen page = shaded_page();
    EXPECT_FALSE(page_row_in_use(page.bytes(), 24)) << "shades and a shadow are background";
    EXPECT_EQ(page_view(24, 80, page.bytes()).first_row, 0);

    // A box reaching the bottom row, or a program's text on it.
    Screen boxed = page;
    boxed.box(18, 10, 24, 40, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ", 0x1F);
    Screen written = page;
    written.say(24, 70, "x", 0x07);
    for (const Screen* s : {&boxed, &written}) {
        PageView v = page_view(24, 80, s->bytes());
        EXPECT_EQ(v.first_row, 1);
        EXPECT_TRUE(v.shows(24));
        EXPECT_FALSE(v.shows(0));
    }
    // With 25 lines or more nothing needs leaving out.
    EXPECT_EQ(page_view(25, 80, boxed.bytes()).first_row, 0);
}

}  // namespace
}  // namespace vk
