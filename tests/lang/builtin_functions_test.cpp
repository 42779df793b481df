// Built-in functions whose arguments programs lean on: what each gives
// for the forms the language allows.
#include <gtest/gtest.h>

#include "lang_support.h"

namespace vk::test {
namespace {

// Runs each listed program beside two small text files and compares its printed output, and where
// given its exit status and error message, with the case. The programs print their results with ?,
// so the widths of numbers are part of what is compared.
class BuiltinFunctions : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(BuiltinFunctions, GiveWhatTheLanguageGives) {
    const ProgramCase& c = GetParam();
    // Two files for ADIR to find, of known sizes.
    ProgramRun run = run_files({{"MAIN.PRG", c.source}, {"A.TXT", "abc"}, {"B.TXT", "hello"}});
    expect_gives(run, c);
}

// STRTRAN's fourth argument is the first occurrence replaced and its fifth how many, so 2, 2 turns
// a.b.c.d.e into a.b-c-d.e; occurrences do not overlap, hence aaaa gives aab. In the first ASIZE
// case the error comes while the arguments are evaluated, so that line prints nothing. ADIR's
// sizes are summed, 3 + 5 = 8, which holds in whatever order the files are found; a mask that
// matches nothing leaves the array's old names.
const ProgramCase kCases[] = {
    {"strtran_from_the_start_th_occurrence_count_of_them", R"(s := "a.b.c.d.e"
? STRTRAN(s, ".", "-"), STRTRAN(s, ".", "-", 2), STRTRAN(s, ".", "-", 2, 2), STRTRAN(s, ".")
? STRTRAN(s, ".", "-", 9), STRTRAN(s, ".", "-", 1, 0), STRTRAN("aaaa", "aa", "b", 2))",
     "a-b-c-d-e a.b-c-d-e a.b-c-d.e abcde\na.b.c.d.e a.b.c.d.e aab\n"},
    {"select_of_an_alias_gives_its_area", R"(aStru := {{"N", "N", 3, 0}}
DBCREATE("CUST", aStru)
DBCREATE("ORDS", aStru)
USE CUST
SELECT 3
USE ORDS ALIAS o
? SELECT(), SELECT("cust"), SELECT("O"), SELECT("NONE"), SELECT(" cust ")
SELECT CUST
? SELECT())",
     "         3          1          3          0          1\n         1\n"},
    {"asize_past_the_limit_is_an_array_dimension_error", R"(a := {1, 2}
? LEN(ASIZE(a, 5)), LEN(ASIZE(a, 1)), LEN(ASIZE(a, -3))
? ASIZE(a, 5000000))",
     "", 1, "MAIN.PRG:2: array dimension (-3) in MAIN"},
    {"asize_to_the_limit_works", R"(a := {}
? LEN(ASIZE(a, 4194304)), LEN(ASIZE(a, 0))
? LEN(ASIZE(a, 4194305)))",
     "   4194304          0\n", 1, "MAIN.PRG:3: array dimension (4194305) in MAIN"},
    {"pad_functions_take_numbers_and_dates", R"(SET DATE BRITISH
d := CTOD("25/12/1987")
? "[" + PADL(12, 5) + "]", "[" + PADR(1.5, 5, "*") + "]", "[" + PADC(-7, 4) + "]"
? "[" + PADR(d, 10) + "]", "[" + PADL(d, 6) + "]", "[" + PADC("ab", 6, "-") + "]")",
     "[   12] [1.5**] [ -7 ]\n[25/12/87  ] [25/12/] [--ab--]\n"},
    {"adir_fills_every_array_it_is_given", R"(n := ADIR("*.TXT")
names := ARRAY(n)
sizes := ARRAY(n)
dates := ARRAY(n)
times := ARRAY(n)
attrs := ARRAY(n)
? ADIR("*.TXT", names, sizes, dates, times, attrs)
ASORT(names)
? names[1], names[2], sizes[1] + sizes[2], VALTYPE(dates[1]), LEN(times[2]), SUBSTR(times[1], 3, 1), attrs[1]
? ADIR("*.NONE", names), names[1])",
     "         2\nA.TXT B.TXT          8 D          8 : A\n         0 A.TXT\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, BuiltinFunctions, ::testing::ValuesIn(kCases), case_name);

}  // namespace
}  // namespace vk::test
