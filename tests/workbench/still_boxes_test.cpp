// The workbench's own dialogs show and go at once; the help and the boxes
// of the workbench's older keys grow and wipe as the animate setting says.
// The clock of the test moves only when an animation waits.
#include <gtest/gtest.h>

#include <vector>

#include "core/keyboard.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using StillBoxes = test::Session;

TEST_F(StillBoxes, OwnDialogsDoNotWaitThePartsBoxesAnimate) {
    struct Case {
        const char* what;
        std::vector<int> open, close;
        bool still;
    };
    const int kAltT = key::alt_letter('T'), kAltH = key::alt_letter('H'), kAltD = key::alt_letter('D'),
              kAltK = key::alt_letter('K');
    const Case cases[] = {
        {"find", {kAltT}, {key::Esc}, true},
        {"replace", {kAltH}, {key::Esc}, true},
        {"outline", {kAltD}, {key::Esc}, true},
        {"the check's errors", {kAltK}, {key::Esc}, true},
        {"the help inside find", {kAltT, key::F1}, {key::Esc, key::Esc}, false},
        {"the command browser", {key::F2}, {key::Esc}, false},
    };
    // FOO: a procedure for the outline, an IF without its end for the check.
    keys().key(key::Enter).key(key::Enter).key(key::Enter).key(' ');
    keys().keys("PROCEDURE main").key(key::Enter).keys("IF .T.").key(key::Enter).key(key::CtrlPgUp);
    double before = 0, opened = 0;
    for (const Case& c : cases) {
        keys().then([&] { before = t.clock().seconds(); });
        for (int k : c.open) keys().key(k);
        keys().then([&] { opened = t.clock().seconds(); });
        for (int k : c.close) keys().key(k);
        keys().then([&, c] {
            double closed = t.clock().seconds();
            if (c.still) {
                EXPECT_EQ(opened - before, 0) << c.what;
                EXPECT_EQ(closed - opened, 0) << c.what;
            } else {
                EXPECT_GT(opened - before, 0) << c.what;
                EXPECT_GT(closed - opened, 0) << c.what;
            }
        });
    }
    keys().key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_TRUE(keys().script_done());
}

}  // namespace
}  // namespace velkan
