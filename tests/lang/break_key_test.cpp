// Alt-C stops a running program in whatever wait it stands, unless the
// program turned the break key off.
#include <gtest/gtest.h>
#include <unistd.h>

#include "lang/run.h"
#include "core/keyboard.h"
#include "support/test_support.h"

namespace vk::test {
namespace {

// Each parameter names a short program and the line on which it waits for a key. The fixture
// writes the program into a temporary directory, runs it there against scripted keys, and reads
// the outcome from the RunResult. Keys are queued before the run, so a wait finds them at once.
// The two TEST_F cases cover the opposite side, where Alt-C arrives as an ordinary key.
struct Wait {
    const char* name;
    const char* source;  // after two lines that set x and n
    int line;            // the line that waits
};

class BreakKey : public ::testing::TestWithParam<Wait> {
protected:
    // In the program's directory, where its tables are made.
    void SetUp() override {
        char buf[4096];
        old_cwd_ = getcwd(buf, sizeof buf) ? buf : ".";
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
    }
    // A bare (void) cast does not quiet GCC about an unused chdir result; the negation does.
    void TearDown() override { (void)!chdir(old_cwd_.c_str()); }
    std::string old_cwd_;
    lang::RunResult run(const std::string& source) {
        write_file(dir.file("MAIN.PRG"), source);
        return lang::run_program(t.rt(), dir.file("MAIN.PRG"), {});
    }
    // Members are destroyed in reverse order, so the runtime goes before the directory that holds
    // its tables.
    TempDir dir;
    TestRuntime t;
};

TEST_P(BreakKey, StopsTheProgramOnTheLineThatWaits) {
    // Keys the wait takes first, then Alt-C.
    t.term().key(key::Home).key(key::alt_letter('C'));
    lang::RunResult r = run(std::string("x := SPACE(10)\nn := 0\n") + GetParam().source + "\n? \"after\"\n");
    EXPECT_TRUE(r.cancelled) << r.message;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.line, GetParam().line);
    EXPECT_EQ(r.message.rfind("cancelled at ", 0), 0u) << r.message;
    EXPECT_TRUE(t.term().script_done());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, BreakKey,
    ::testing::Values(Wait{"Read", "@ 1, 1 GET x\nREAD", 4}, Wait{"Wait", "INKEY(0)\nWAIT", 4},
                      Wait{"Accept", "ACCEPT \"? \" TO x", 3}, Wait{"Input", "INPUT \"? \" TO n", 3},
                      Wait{"InkeyZero", "DO WHILE .T.\nn := INKEY(0)\nENDDO", 4},
                      Wait{"MenuTo", "@ 1, 1 PROMPT \"One\"\n@ 1, 6 PROMPT \"Two\"\nMENU TO n", 5},
                      Wait{"Achoice", "n := ACHOICE(1, 1, 5, 20, {\"one\", \"two\"})", 3},
                      Wait{"Memoedit", "x := MEMOEDIT(x, 1, 1, 10, 40)", 3},
                      Wait{"Alert", "n := ALERT(\"Go on?\", {\"Yes\", \"No\"})", 3},
                      Wait{"Dbedit", "DBCREATE(\"T\", {{\"A\", \"C\", 5, 0}})\nUSE T\nAPPEND BLANK\nDBEDIT()", 6}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BreakKey, SetCancelOffMakesAltCAKey) {
    t.term().key(key::alt_letter('C')).key(key::alt_letter('C'));
    lang::RunResult r = run("SETCANCEL(.F.)\nn := INKEY(0)\nWAIT\n@ 0, 0 SAY STR(n, 3)\n");
    EXPECT_FALSE(r.cancelled) << r.message;
    EXPECT_EQ(r.status, 0);
    // The first Alt-C is INKEY's result, 302; the second ends WAIT.
    EXPECT_EQ(row_text(t.screen(), 0, 0, 2), "302");
    EXPECT_TRUE(t.term().script_done());
}

TEST_F(BreakKey, EndsWithTheRunAndNoLongerWatchesTheKeyboard) {
    lang::RunResult r = run("? 1\n");
    EXPECT_EQ(r.status, 0);
    t.term().key(key::alt_letter('C'));
    EXPECT_EQ(t.rt().keyboard().inkey_wait(), 302) << "the workbench's own waits see Alt-C as a key";
}

}  // namespace
}  // namespace vk::test
