// A hang-up or a termination while the workbench runs: the text and the
// variables list are kept in the record, nothing else is written.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "editor/state.h"
#include "core/keyboard.h"
#include "terminal/termination.h"
#include "tables/xbase_data.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;

struct Moment {
    const char* where;
    std::vector<int> keys;  // after "abc" was typed and CUSTNO added
    int signal;
    const char* text;       // the text stored then
};

class HangUp : public test::Session, public ::testing::WithParamInterface<Moment> {
protected:
    void TearDown() override {
        vk::clear_termination();
        test::Session::TearDown();
    }
};

TEST_P(HangUp, KeepsTheTextAndTheListTogetherAndWritesNoFile) {
    const Moment& m = GetParam();
    // A file of the name exists: Create it is then the second choice.
    vk::test::write_file(work.file("FOO.PRG"), "old\r\n\x1a");
    keys().key(key::Left).key(key::Enter).key(key::Enter).key(key::Enter).key(' ').keys("abc");
    keys().key(key::F4).keys("CUSTNO").key(key::Enter);
    for (int k : m.keys) keys().key(k);
    keys().then([&] { vk::note_termination(m.signal); });
    Ending end = run(std::string("foo"));
    EXPECT_EQ(end.status, 128 + m.signal);
    vk::SELECT("PRG");
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), m.text);
    EXPECT_EQ(vk::FIELD_GET("HOLDVAR").text(), "CUSTNO         ");
    EXPECT_EQ(vk::FIELD_GET("VN").num(), 1);
    EXPECT_EQ(work_file("FOO.PRG"), "old\r\n\x1a");
}

INSTANTIATE_TEST_SUITE_P(
    Moments, HangUp,
    ::testing::Values(Moment{"InTheEditor", {}, SIGHUP, "abcCUSTNO* foo\r\n"},
                      Moment{"Terminated", {'d'}, SIGTERM, "abcCUSTNOd* foo\r\n"},
                      // F4 again: the entry box is open, the second name not yet given.
                      Moment{"InTheEntryBox", {key::F4, 'X'}, SIGHUP, "abcCUSTNO* foo\r\n"},
                      Moment{"AtTheAbandonQuestion", {key::Esc}, SIGHUP, "abcCUSTNO* foo\r\n"},
                      Moment{"AtTheOverwriteQuestion", {key::F10}, SIGHUP,
                             "abcCUSTNO* foo\r\n"}),
    [](const auto& param_info) { return std::string(param_info.param.where); });

using VariablesRecord = test::Session;

TEST_F(VariablesRecord, CountAndListAreWrittenTogetherByAddAndDelete) {
    auto stored = [] { return std::pair{vk::FIELD_GET("HOLDVAR").text(), vk::FIELD_GET("VN").num()}; };
    keys().key(key::Enter).key(key::Enter).key(key::Enter).key(' ');
    keys().key(key::F4).keys("A").key(key::Enter);
    keys().key(key::F4).keys("B").key(key::Enter)
        .then([&] { EXPECT_EQ(stored(), std::pair(std::string("A              B              "), 2.0)); })
        .key(key::ctrl_f(5)).key(key::Enter)
        .then([&] { EXPECT_EQ(stored(), std::pair(std::string("B              "), 1.0)); })
        .key(key::ctrl_f(5)).key(key::Enter)
        .then([&] { EXPECT_EQ(stored(), std::pair(std::string(), 0.0)); })
        .key(key::F10);
    run(std::string("foo"));
    EXPECT_TRUE(keys().script_done());
}

}  // namespace
}  // namespace velkan
