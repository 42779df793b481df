#include "workbench/edprg.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "expr/expr.h"
#include "core/keyboard.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using EdprgSession = test::Session;

constexpr int kFailingKey = -15;  // Shift-F6, bound to a procedure that fails

// Creates FOO, types "abc" in the editor and presses the failing key.
void type_then_fail(vk::HeadlessTerminal& keys) {
    vk::rt().procs().define("FAILS", [](vk::Args&) { return vk::evaluate_text(vk::rt(), "'a' + 1"); });
    vk::SET_KEY(kFailingKey, "FAILS");
    keys.key(key::Enter).key(key::Enter).key(key::Enter).key(' ').keys("abc").key(kFailingKey);
}

TEST_F(EdprgSession, AnErrorBrokenOffReturnsToTheEditorWithTheTextKept) {
    type_then_fail(keys());
    keys()
        .then([&] { EXPECT_NE(vk::test::row_text(t.screen(), 7).find("type mismatch"), std::string::npos); })
        .key('x')  // any key but Esc: the work is broken off
        .then([&] { EXPECT_NE(vk::test::row_text(t.screen(), 2).find("abc* foo"), std::string::npos); })
        .keys("d")
        .key(key::F10);
    VELKAN(std::string("foo"));
    // The editor goes on where the cursor stood when the error came.
    EXPECT_EQ(work_file("FOO.PRG"), "abcd* foo\r\n\x1a");
    EXPECT_NE(work_file("err.rep").find("type mismatch"), std::string::npos);
}

// As when F2 or F3 is pressed: the look-up table is current when the error
// comes, and the text must still go into the program's record.
TEST_F(EdprgSession, AnErrorWhileALookUpTableIsCurrentKeepsTheText) {
    vk::rt().procs().define("FAILS_IN_LOOKUP", [](vk::Args&) {
        vk::SELECT("COMAND");
        vk::SET_FILTER("code='PRC'");
        return vk::evaluate_text(vk::rt(), "'a' + 1");
    });
    vk::SET_KEY(kFailingKey, "FAILS_IN_LOOKUP");
    keys().key(key::Enter).key(key::Enter).key(key::Enter).key(' ').keys("abc").key(kFailingKey);
    keys()
        .then([&] { EXPECT_NE(vk::test::row_text(t.screen(), 7).find("type mismatch"), std::string::npos); })
        .key('x')
        .then([&] { EXPECT_NE(vk::test::row_text(t.screen(), 2).find("abc* foo"), std::string::npos); })
        .keys("d")
        .key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_EQ(work_file("FOO.PRG"), "abcd* foo\r\n\x1a");
    std::string report = work_file("err.rep");
    EXPECT_EQ(report.find("undefined identifier"), std::string::npos) << report;
}

TEST_F(EdprgSession, EscInTheErrorBoxEndsTheProgramKeepingTheText) {
    type_then_fail(keys());
    keys().key(key::Esc);
    try {
        VELKAN(std::string("foo"));
        FAIL() << "the program should have ended";
    } catch (const vk::QuitSignal& q) {
        EXPECT_EQ(q.status, 1);
    }
    vk::SELECT("PRG");
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "abc* foo\r\n");
}

}  // namespace
}  // namespace velkan
