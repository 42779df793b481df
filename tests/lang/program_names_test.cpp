// A program file named like a built-in function: DO runs the file, a call
// in an expression gets the function; --check says where a file's own
// routine takes a built-in's name.
#include <gtest/gtest.h>

#include "lang_support.h"

namespace vk::test {
namespace {

TEST(ProgramNames, AFileNamedLikeAFunctionStillGetsTheFunction) {
    ProgramRun run = run_files({{"DATE.PRG", "? \"date.prg\", VALTYPE(DATE()), DTOS(DATE()) == DTOS(DATE())"}});
    EXPECT_EQ(run.out, "date.prg D .T.\n");
    EXPECT_EQ(run.result.status, 0) << run.result.message;
}

TEST(ProgramNames, DoRunsTheFileWhileCallsGetTheFunction) {
    ProgramRun run = run_files({{"MAIN.PRG", "DO DATE WITH 7\nDO Date WITH 8\n? VALTYPE(DATE()), VALTYPE(time())"},
                                {"DATE.PRG", "PARAMETERS n\n? \"date.prg\", n, VALTYPE(DATE())"},
                                {"TIME.PRG", "? \"never\""}});
    EXPECT_EQ(run.out, "date.prg          7 D\ndate.prg          8 D\nD C\n");
    EXPECT_EQ(run.result.status, 0) << run.result.message;
}

TEST(ProgramNames, CheckWarnsWhereAnOwnRoutineHidesABuiltIn) {
    TestRuntime t;
    std::vector<std::string> seen;
    for (const lang::Diagnostic& d : lang::check_edited_text(t.rt(), "? Upper(1)\nFUNCTION Upper(x)\nRETURN x\n"
                                                                     "PROCEDURE Mine\nPROCEDURE Time\n",
                                                             "MAIN.PRG"))
        seen.push_back(lang::format_diagnostic(d));
    EXPECT_EQ(seen, (std::vector<std::string>{"MAIN.PRG:2:1: warning: FUNCTION UPPER hides the built-in function UPPER()",
                                              "MAIN.PRG:5:1: warning: PROCEDURE TIME hides the built-in function TIME()"}));
}

}  // namespace
}  // namespace vk::test
