// Appending to a text variable in place: what a program sees is what the
// general rules of + and := give, whatever holds a copy of the text.
#include <gtest/gtest.h>

#include "lang_support.h"

namespace vk::test {
namespace {

class TextAppend : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(TextAppend, GivesWhatTheGeneralRulesGive) {
    const ProgramCase& c = GetParam();
    ProgramRun run = run_source(c.source);
    expect_gives(run, c);
    for (const lang::Diagnostic& d : run.result.errors) ADD_FAILURE() << lang::format_diagnostic(d);
}

const ProgramCase kCases[] = {
    // Copies held elsewhere never change: another variable, an array's
    // element, a parameter, a block's result, a PRIVATE and a STATIC.
    {"a_copy_in_a_variable_or_an_array_stays", R"(LOCAL s := "ab", t, a
t := s
a := {s, s}
s += "c"
s := s + "d"
s := s + "e" + "f"
? s, t, a[1], a[2])",
     "abcdef ab ab ab\n"},
    {"a_parameter_is_a_copy_unless_passed_by_reference", R"(LOCAL s := "ab"
? grow(s), s
? grow(@s), s
FUNCTION grow(x)
   x += "!"
   x := x + "?"
   RETURN x)",
     "ab!? ab\nab!? ab!?\n"},
    {"privates_and_statics_append_and_copies_stay", R"(STATIC st := "s"
PRIVATE p := "p"
t := p
u := st
p := p + "1"
st += "2"
? p, t, st, u
more()
? p
PROCEDURE more
   p += "3")",
     "p1 p s2 s\np13\n"},
    // Texts are shared between the values that hold them until one of
    // them changes: the one that changes gets its own.
    {"an_entry_appended_to_leaves_the_text_it_came_from", R"(LOCAL s := "ab", a, b, c
a := {s, s}
b := a
c := ACLONE(a)
a[1] += "x"
a[2] := a[2] + "y"
? s, a[1], a[2], b[1], c[1], c[2])",
     "ab abx aby abx ab ab\n"},
    {"a_copy_of_a_variable_passed_by_reference_stays", R"(LOCAL s := "ab", t
t := s
grow(@s)
? s, t
t := s
grow(@t)
? s, t
PROCEDURE grow(x)
   x += "!")",
     "ab! ab\nab! ab!!\n"},
    {"a_field_s_value_held_stays_across_appends_moves_and_replaces", R"(LOCAL n, m, a := {}
DBCREATE("NAMES", {{"NAME", "C", 8, 0}, {"NOTE", "M", 10, 0}})
USE NAMES
APPEND BLANK
REPLACE NAME WITH "first", NOTE WITH "memo one"
APPEND BLANK
REPLACE NAME WITH "second", NOTE WITH "memo two"
GO TOP
n := NAME
m := NOTE
AADD(a, NAME)
n += "!"
m := m + "?"
? n, m, NAME, NOTE
SKIP
? n, m, a[1], NAME, NOTE
n := NAME
REPLACE NAME WITH "third"
? n, NAME)",
     "first   ! memo one? first    memo one\nfirst   ! memo one? first    second   memo two\nsecond   third   \n"},
    {"a_block_sees_the_variable_not_a_copy", R"(LOCAL s := "a", b, c
b := {|| s}
c := EVAL(b)
s += "b"
? EVAL(b), c)",
     "ab a\n"},
    // The right side in all its forms, the variable itself among them.
    {"the_text_itself_functions_and_longer_chains", R"(LOCAL s := "ab", i
s := s + s
s += s
? s
s := ""
FOR i := 1 TO 3
   s := s + STR(i, 1) + "," + UPPER("x") + CHR(64 + i)
NEXT
? s, LEN(s))",
     "abababab\n1,XA2,XB3,XC         12\n"},
    // A function that changes the variable while the right side runs: the
    // left side is the text it held before.
    {"a_function_that_changes_the_variable_on_the_way", R"(PRIVATE s := "ab"
s := s + change()
? s
s += change()
? s
FUNCTION change
   s := "zz"
   RETURN "y")",
     "aby\nabyy\n"},
    {"the_assignment_s_value_is_the_joined_text", R"(LOCAL s := "a", t
t := (s += "b")
? t, (s := s + "c"), s)",
     "ab abc abc\n"},
    // Values that are no plain text take the general rules.
    {"a_number_or_a_date_left_or_right", R"(LOCAL n := 1, s := "a"
n := n + 2
n += 3
? n
s := s + 1)",
     "         6\n", 1, "MAIN.PRG:5: type mismatch (\"a\" + 1) in MAIN"},
    {"a_number_late_in_a_chain_is_the_error_of_its_step", R"(LOCAL s := "a"
s := s + "b" + 2)",
     "", 1, "MAIN.PRG:2: type mismatch (\"ab\" + 2) in MAIN"},
};
INSTANTIATE_TEST_SUITE_P(Programs, TextAppend, ::testing::ValuesIn(kCases), case_name);

// The message shows the operands: only its start is compared.
TEST(TextAppendLimit, BeyondTheLongestTextIsAnOverflow) {
    ProgramRun run = run_source(R"(LOCAL s := REPLICATE("x", 16777215)
s += "y"
? LEN(s)
s += "z")");
    EXPECT_EQ(run.out, "  16777216\n");
    EXPECT_EQ(run.result.message.rfind("MAIN.PRG:4: string overflow (\"xxx", 0), 0u)
        << run.result.message.substr(0, 80);
}

}  // namespace
}  // namespace vk::test
