// A child run: the text reaches it on its descriptor, its report comes
// back through the pipe, and an end by a signal is told as such.
#include "workbench/child_run.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace velkan {
namespace {

std::vector<std::string> shell(const std::string& script) { return {"/bin/sh", "-c", script}; }

TEST(ChildRun, TheReportRoundTrips) {
    RunEnd e;
    e.kind = RunEnd::Kind::Error;
    e.status = 1;
    e.file = "/tmp/A B/X.PRG";
    e.line = 7;
    e.col = 12;
    e.message = "variable does not exist: N\nsecond line";
    RunEnd back = decode_run_end(encode_run_end(e));
    EXPECT_EQ(back.kind, RunEnd::Kind::Error);
    EXPECT_EQ(back.status, 1);
    EXPECT_EQ(back.file, e.file);
    EXPECT_EQ(back.line, 7);
    EXPECT_EQ(back.col, 12);
    EXPECT_EQ(back.message, e.message);
    EXPECT_EQ(decode_run_end("garbage").kind, RunEnd::Kind::NotStarted);
}

TEST(ChildRun, TheChildReadsTheTextAndReportsItsEnd) {
    vk::test::TestRuntime t;
    // The child echoes the text it was handed as its message.
    RunEnd end = run_child(shell("printf 'error\\n1\\n3\\n4\\nX.PRG\\n' >&3; cat <&4 >&3; exit 1"),
                           std::string("? 1 + 1\r\n", 9));
    EXPECT_EQ(end.kind, RunEnd::Kind::Error);
    EXPECT_EQ(end.status, 1);  // the wait status wins over the record's
    EXPECT_EQ(end.file, "X.PRG");
    EXPECT_EQ(end.line, 3);
    EXPECT_EQ(end.col, 4);
    EXPECT_EQ(end.message, "? 1 + 1\r\n");
}

TEST(ChildRun, EndsThatTheChildDoesNotReport) {
    vk::test::TestRuntime t;
    RunEnd killed = run_child(shell("kill -SEGV $$"), "");
    EXPECT_EQ(killed.kind, RunEnd::Kind::Signal);
    EXPECT_EQ(killed.status, 11);
    EXPECT_EQ(killed.message, "the program ended on signal 11");

    RunEnd silent = run_child(shell("exit 3"), "");
    EXPECT_EQ(silent.kind, RunEnd::Kind::NotStarted);
    EXPECT_EQ(silent.message, "the program ended with status 3 and no report");

    RunEnd missing = run_child({"/nonexistent/velkan"}, "");
    EXPECT_EQ(missing.kind, RunEnd::Kind::NotStarted);
    EXPECT_NE(missing.message.find("cannot start /nonexistent/velkan"), std::string::npos);
}

TEST(ChildRun, ABigTextReachesTheChildWhole) {
    vk::test::TestRuntime t;
    std::string text(300000, 'x');
    RunEnd end = run_child(shell("printf 'normal\\n0\\n0\\n0\\n\\n' >&3; wc -c <&4 | tr -d ' \\n' >&3"), text);
    EXPECT_EQ(end.kind, RunEnd::Kind::Normal);
    EXPECT_EQ(end.message, "300000");
}

}  // namespace
}  // namespace velkan
