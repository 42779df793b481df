// The preprocessor by small programs: what #define with parameters, the
// rules of #command and #translate make of a program, shown by what it
// prints, and the errors --check finds in them.
#include <gtest/gtest.h>

#include "lang_support.h"

namespace vk::test {
namespace {

// A file the programs may #include: rules written there apply after the #include.
const char* kInclude = R"(#define MIN(a, b) IIF(a < b, a, b)
)";

struct Case {
    const char* name;
    const char* source;
    const char* out;
};

class Preprocessed : public ::testing::TestWithParam<Case> {};

std::string case_name(const ::testing::TestParamInfo<Case>& c) { return c.param.name; }

TEST_P(Preprocessed, PrintsWhatItsLinesBecame) {
    const Case& c = GetParam();
    ProgramRun run = run_files({{"MAIN.PRG", c.source}, {"RULES.CH", kInclude}});
    for (const lang::Diagnostic& d : run.result.errors) ADD_FAILURE() << lang::format_diagnostic(d);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.result.message, "");
}

const Case kPseudoFunctions[] = {
    {"arguments_replace_their_parameters", R"(#define MAX(a, b) IIF(a > b, a, b)
#define SQ(x) ((x) * (x))
x := 5
? MAX(1, 2), MAX(x, 2), SQ(x + 1))", "         2          5         36\n"},
    {"arguments_split_only_at_top_level_commas", R"(#define SECOND(a, b) b
#define FIRST(a, b) a
? SECOND("x, y", {1, 2}[2]), FIRST(SUBSTR("abc", 2, 1), 0), SECOND([a, b], (1, 7)))", "         2 b          7\n"},
    {"calls_nest_and_bodies_call_other_pseudo_functions", R"(#define MAX(a, b) IIF(a > b, a, b)
#define MAX3(a, b, c) MAX(MAX(a, b), c)
? MAX(MAX(1, 8), 3), MAX3(4, 9, 2), MAX3(MAX(1, 2), 0, MAX(-1, -2)))", "         8          9          2\n"},
    {"names_are_replaced_outside_texts_and_in_their_own_case", R"P(#define TWICE(x) x * 2
? TWICE(3), "TWICE(3)", twice(3)
FUNCTION twice(n)
RETURN n + 100)P", "         6 TWICE(3)        103\n"},
    {"a_name_without_brackets_is_no_call", R"(#define TAG(x) "<" + x + ">"
TAG := "plain"
? TAG, TAG("b"))", "plain <b>\n"},
    {"no_parameters_and_a_call_over_continued_lines", R"(#define PI() 3.14
#define ADD(a, b) (a + b)
? PI(), ADD(1, ;
  2))", "      3.14          3\n"},
    {"included_and_undefined_pseudo_functions", R"(#include "RULES.CH"
? MIN(4, 3)
#undef MIN
? MIN(4, 3)
#ifdef MIN
? "still"
#endif)", "         3\n         3\n"},
    {"a_body_keeps_its_parameter_where_a_constant_has_the_name", R"(#define n 10
#define PLUS(n) n + 1
? PLUS(2), n)", "         3         10\n"},
};
INSTANTIATE_TEST_SUITE_P(PseudoFunctions, Preprocessed, ::testing::ValuesIn(kPseudoFunctions), case_name);

struct ErrorCase {
    const char* name;
    const char* source;
    std::vector<std::string> errors;
};

class PreprocessorErrors : public ::testing::TestWithParam<ErrorCase> {};

std::string error_case_name(const ::testing::TestParamInfo<ErrorCase>& c) { return c.param.name; }

TEST_P(PreprocessorErrors, AreFoundBeforeTheRun) {
    const ErrorCase& c = GetParam();
    ProgramRun run = run_files({{"MAIN.PRG", std::string("? \"ran\"\n") + c.source}, {"RULES.CH", kInclude}});
    std::vector<std::string> shown;
    for (const lang::Diagnostic& d : run.result.errors) shown.push_back(lang::format_diagnostic(d));
    EXPECT_EQ(shown, c.errors);
    EXPECT_EQ(run.out, "");
}

const ErrorCase kDefineErrors[] = {
    {"wrong_argument_counts_at_the_call", R"(#define MAX(a, b) IIF(a > b, a, b)
? MAX(1, 2, 3)
? 1 + MAX(1), MAX())",
     {"MAIN.PRG:3:3: error: MAX takes 2 arguments, not 3", "MAIN.PRG:4:7: error: MAX takes 2 arguments, not 1",
      "MAIN.PRG:4:15: error: MAX takes 2 arguments, not 0"}},
    {"a_wrong_count_in_a_nested_call_or_on_a_continued_line", R"(#include "RULES.CH"
? MIN(MIN(1), 2)
? "a", ;
   MIN(1))",
     {"MAIN.PRG:3:3: error: MIN takes 2 arguments, not 1", "MAIN.PRG:5:4: error: MIN takes 2 arguments, not 1"}},
    {"bad_parameter_lists", R"(#define F(a, a) a
#define G(a b) a
#define H(a)",
     {"MAIN.PRG:2:14: error: parameter a named twice in #define F",
      "MAIN.PRG:3:13: error: expected ',' or ')' in #define G", "MAIN.PRG:4:10: error: #define H( without its ')'"}},
};
INSTANTIATE_TEST_SUITE_P(Defines, PreprocessorErrors, ::testing::ValuesIn(kDefineErrors), error_case_name);

}  // namespace
}  // namespace vk::test
