// Numbers read from numeric fields show in the field's width wherever no
// width is asked for, and keep it while they are stored and passed; what
// arithmetic computes shows by the usual rule of ten places.
#include <gtest/gtest.h>

#include "lang/run.h"
#include "lang_support.h"
#include "core/keyboard.h"
#include "support/test_support.h"

namespace vk::test {
namespace {

// One record of fields 3, 8 with 2 decimals, 10 and 12 wide.
const char* const kTable = R"(
DBCREATE("W", {{"A3", "N", 3, 0}, {"A82", "N", 8, 2}, {"A10", "N", 10, 0}, {"A12", "N", 12, 0}})
USE W
APPEND BLANK
REPLACE A3 WITH 42, A82 WITH -3.5, A10 WITH 1234, A12 WITH 123456789012
)";

struct Case {
    const char* name;
    const char* source;  // run after kTable
    const char* out;
};

class FieldWidths : public ::testing::TestWithParam<Case> {};

TEST_P(FieldWidths, ShowAsTheProgramExpects) {
    const Case& c = GetParam();
    ProgramRun run = run_source(std::string(kTable) + c.source);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.result.status, 0) << run.result.message;
    for (const lang::Diagnostic& d : run.result.errors) ADD_FAILURE() << lang::format_diagnostic(d);
}

const Case kCases[] = {
    {"console_output", R"(? A3, A82, A10, A12
?? A3
QOUT(A82)
QQOUT(A12))",
     " 42    -3.50       1234 123456789012 42\n   -3.50123456789012\n"},
    {"str_strzero_and_transform", R"(? "[" + STR(A3) + "][" + STR(A82) + "][" + STR(A12) + "]", LEN(STR(A10))
? STR(A3, 5), STR(A82, 6, 1), STRZERO(A3), STRZERO(A82), STRZERO(A3, 5)
? "[" + TRANSFORM(A3, "") + "][" + TRANSFORM(A82, "@(") + "][" + TRANSFORM(A3, "@B") + "][" + TRANSFORM(A3, "999999") + "]")",
     "[ 42][   -3.50][123456789012]         10\n"
     "   42   -3.5 042 -0003.50 00042\n"
     "[ 42][    (3.50)][42 ][    42]\n"},
    // An expression that is a field lists as the field does without a list.
    {"list_and_display", R"(LIST A3, A82, A10, A12 OFF
LIST OFF
GO TOP
DISPLAY A3, A3 + 1 OFF)",
     " 42    -3.50       1234 123456789012\n"
     " A3      A82        A10          A12\n"
     " 42    -3.50       1234 123456789012\n"
     " 42         43\n"},
    {"kept_when_stored_and_passed", R"(x := A3
STORE A82 TO y
PRIVATE p
p := A12
a := {A3, A10}
a[2] := A82
? x, y, p, a[1], a[2]
? Same(A3), Listed(A3), EVAL({|v| v}, A3), FIELDGET(1), W->A3, IIF(.T., A3, 0), &("A3"), MAX(A3, 1)
z := 0
? Local(), ByRef(@z), z

FUNCTION Same(n)
RETURN n

FUNCTION Local
LOCAL v := A82
RETURN v

FUNCTION ByRef(r)
r := A3
RETURN NIL

FUNCTION Listed
PARAMETERS n
RETURN n)",
     " 42    -3.50 123456789012  42    -3.50\n"
     " 42  42  42  42  42  42  42  42\n"
     "   -3.50 NIL  42\n"},
    {"arithmetic_is_computed", R"(x := A3
x++
y := A3
y += 0
? A3 + 0, A3 * 1, -A3, A82 * 2, x, y
? A3 / 2, ROUND(A82, 0), ABS(A3), INT(A82), A3 + A3)",
     "        42         42        -42      -7.00         43         42\n"
     "        21.00         -4         42         -3         84\n"},
    {"sums_and_counts_are_computed", R"(SUM A3, A82 TO s, t
AVERAGE A10 TO m
COUNT TO c
? s, t, m, c)",
     "        42      -3.50    1234.00          1\n"},
    {"blank_record_past_the_end", R"(GO BOTTOM
SKIP
? A3, A82, EOF())",
     "  0     0.00 .T.\n"},
    // SET FIXED gives the decimals; the field's width stays, a number too
    // wide for it shows whole.
    {"set_fixed", R"(SET FIXED ON
? A82, A10, A3
SET DECIMALS TO 4
? A82, A3 * 1)",
     "   -3.50    1234.00 42.00\n"
     " -3.5000    42.0000\n"},
    {"saved_and_restored", R"(PUBLIC x, y
x := A3
y := A82 * 1
SAVE TO V ALL LIKE ?
RELEASE ALL
RESTORE FROM V
? x, y, STR(x))",
     " 42      -3.50  42\n"},
};

INSTANTIATE_TEST_SUITE_P(Programs, FieldWidths, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

// On the page: @ ... SAY without a picture and an entry field take the
// field's width, also for a variable given the field's value.
TEST(FieldWidthsOnThePage, SayAndGetTakeTheFieldsWidth) {
    TempDir dir;
    WorkingDirectory here(dir.path());
    TestRuntime t;
    t.term().keys("7").key(key::Enter).key(key::Enter);
    write_file(dir.file("MAIN.PRG"), std::string(kTable) + R"(
CLEAR
SET DELIMITERS ON
x := A3
@ 1, 0 SAY A82
@ 1, 10 SAY A3 + 1
@ 1, 30 SAY A12
@ 2, 1 GET x
@ 3, 1 GET A82
READ
@ 4, 0 SAY x
@ 4, 10 SAY x + 1
)");
    lang::RunResult r = lang::run_program(t.rt(), dir.file("MAIN.PRG"), {});
    EXPECT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(row_text(t.screen(), 1, 0, 41), "   -3.50          43          123456789012");
    EXPECT_EQ(row_text(t.screen(), 2, 0, 4), ":  7:") << "three places to type in, the number typed kept";
    EXPECT_EQ(row_text(t.screen(), 3, 0, 9), ":   -3.50:");
    EXPECT_EQ(row_text(t.screen(), 4, 0, 19), "  7                8") << "what was typed keeps the width";
}

}  // namespace
}  // namespace vk::test
