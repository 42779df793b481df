// Entry fields on LOCAL and STATIC variables, and keys bound to blocks.
#include <gtest/gtest.h>

#include "lang_support.h"

namespace vk::test {
namespace {

TEST(EntryFields, GetEditsLocalsAndStatics) {
    ProgramRun run = run_source(R"(
DO Form
PROCEDURE Form
LOCAL name := "Ann  "
STATIC age := 30
@ 1, 1 GET name
@ 2, 1 GET age
READ
? name + "|", age, READVAR()
)",
                                "Bob\r41\r");
    EXPECT_EQ(run.out, "Bob  |         41 \n");
    EXPECT_EQ(run.result.status, 0) << run.result.message;
}

TEST(EntryFields, SetKeyKeepsAndRunsABlock) {
    // Ctrl-B (2) runs the block inside the READ's wait; the READ goes on.
    ProgramRun run = run_source(R"(
LOCAL seen := ""
PRIVATE x := "abc"
? VALTYPE(SETKEY(2, {|p, l, v| seen := seen + v + "/" + p}))
? VALTYPE(SETKEY(2)), EVAL(SETKEY(2), "P", 0, "V") == "V/P"
seen := ""
@ 1, 1 GET x
READ
? seen
? VALTYPE(SETKEY(2, NIL)), VALTYPE(SETKEY(2))
)",
                                "\x02\r");
    EXPECT_EQ(run.out, "U\nB .T.\nx/MAIN\nB U\n");
    EXPECT_EQ(run.result.status, 0) << run.result.message;
}

}  // namespace
}  // namespace vk::test
