// The windows of Ctrl-F5 and Alt-F5 keep their frames whole and show a
// name of 15 characters whole.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using vk::test::text_picture;

struct VariableWindow {
    const char* name;
    int key;
    // The corners lie on the frame itself, so names get right - left - 1 columns: 16 for Delete
    // (59 to 76) and 15 for Show (60 to 76), exactly the long name's length.
    int top, left, bottom, right;  // the frame
};

class VariableWindows : public test::Session, public ::testing::WithParamInterface<VariableWindow> {};

TEST_P(VariableWindows, FrameWholeAndLongNamesWhole) {
    const VariableWindow& w = GetParam();
    keys().key(key::Enter).key(key::Enter).key(key::Enter).key(' ');
    // Three names fill the rows inside the frame: 6 - 2 - 1 = 3.
    for (const char* name : {"ABCDEFGHIJKLMNO", "B", "C"}) keys().key(key::F4).keys(name).key(key::Enter);
    keys().key(w.key)
        .then([&] {
            std::vector<std::string> rows = text_picture(t.screen(), w.top, w.left, w.bottom, w.right);
            // A box-drawing character takes three bytes in UTF-8, so three bytes compare one
            // screen cell.
            EXPECT_EQ(rows.front().substr(0, 3), "┌") << rows.front();
            // Built cell by cell across the full width, so anything drawn over the bottom edge
            // fails the comparison.
            std::string bottom = "└";
            for (int c = w.left + 1; c < w.right; ++c) bottom += "─";
            EXPECT_EQ(rows.back(), bottom + "┘");
            EXPECT_NE(rows[1].find("ABCDEFGHIJKLMNO"), std::string::npos) << rows[1];
        })
        .key(key::Esc).key(key::F10);
    run(std::string("foo"));
    EXPECT_TRUE(keys().script_done());
}

INSTANTIATE_TEST_SUITE_P(Keys, VariableWindows,
                         ::testing::Values(VariableWindow{"Delete", key::ctrl_f(5), 2, 59, 6, 76},
                                           VariableWindow{"Show", key::alt_f(5), 3, 60, 7, 76}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace velkan
