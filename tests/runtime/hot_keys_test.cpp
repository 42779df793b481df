// The hot keys of SET KEY are called from the waits of READ, MENU TO and
// ACHOICE with the waiting procedure's name, and the wait goes on; a
// single-key wait does not call them.
#include <gtest/gtest.h>

#include "ui/achoice.h"
#include "ui/getread.h"
#include "ui/menu.h"
#include "core/xbase.h"
#include "support/test_support.h"

namespace vk {
namespace {

class HotKeysTest : public ::testing::Test {
protected:
    HotKeysTest() {
        t.rt().procs().define("HELP", [this](Args& a) {
            calls.push_back({arg(a, 0).text(), arg_int(a, 1), arg(a, 2).text()});
            // What the help key does elsewhere: a box over the screen, a key, the screen back.
            std::string under = SAVESCREEN(10, 20, 12, 60);
            SAY(11, 22, "No Help Available from here");
            INKEY(0);
            RESTSCREEN(10, 20, 12, 60, under);
            return Value("");
        });
        SET_KEY(key::F1, "HELP");
        t.rt().set_line(17);
    }
    struct Call {
        std::string procedure;
        int line;
        std::string variable;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    test::TestRuntime t;

    void press_f1() {
        t.term()
            .key(key::F1)
            .then([&] { EXPECT_EQ(test::row_text(t.screen(), 11, 22, 48), "No Help Available from here"); })
            .key(' ');
    }
};

TEST_F(HotKeysTest, CalledFromTheReadsWaitWhichGoesOn) {
    ProcFrame frame(t.rt(), "ONE_READ");
    t.rt().vars().assign("FLINE", Value(0));
    GET(13, 33, "FLINE", "9999");
    t.term().keys("1");
    press_f1();
    t.term().keys("2\r");
    READ();
    Value v;
    t.rt().vars().get("FLINE", v);
    EXPECT_EQ(v.num(), 12);
    EXPECT_EQ(calls, (std::vector<Call>{{"ONE_READ", 17, "FLINE"}}));
}

TEST_F(HotKeysTest, CalledFromMenuToAndAchoice) {
    ProcFrame frame(t.rt(), "MESSYN");
    PROMPT(14, 26, "Yes");
    PROMPT(14, 30, "No");
    t.term().key(key::Down);
    press_f1();
    t.term().key(key::Enter);
    EXPECT_EQ(MENU_TO(), 2);

    ProcFrame inner(t.rt(), "POPEX");
    Value files = Value::array(2);
    files.arr()[0] = Value("A.PRG");
    files.arr()[1] = Value("B.PRG");
    t.term().key(key::Down);
    press_f1();
    t.term().key(key::Enter);
    EXPECT_EQ(ACHOICE(10, 31, 13, 49, files), 2);
    EXPECT_EQ(calls, (std::vector<Call>{{"MESSYN", 17, ""}, {"POPEX", 17, ""}}));
}

TEST_F(HotKeysTest, NotCalledFromASingleKeyWait) {
    t.term().key(key::F1);
    EXPECT_EQ(INKEY(0), key::F1);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace vk
