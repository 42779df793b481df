// The preprocessor by small programs: what #define with parameters, the
// rules of #command and #translate make of a program, shown by what it
// prints, and the errors --check finds in them.
#include <gtest/gtest.h>

#include "lang_support.h"

namespace vk::test {
namespace {

// A file the programs may #include: rules written there apply after the #include.
const char* kInclude = R"(#define MIN(a, b) IIF(a < b, a, b)
#command SHOUT <x> => ? UPPER(<x>) + "!"
)";

// Runs small programs through the preprocessor and compares what they print, or what errors they
// give, with a table row. Each row becomes a test of its own through a parameterized fixture.
// Preprocessed takes rows that must run without a diagnostic, and PreprocessorErrors takes rows
// that must be refused before anything runs. Both put RULES.CH beside the program, so a row gets
// its rules just by including it. One plain test covers an error that shows up only while a line
// made by a rule is running.
struct Case {
    const char* name;
    const char* source;
    const char* out;
};

// Empty on purpose: three tables are instantiated on this one fixture, so a new group of cases
// needs just an array and an INSTANTIATE line.
class Preprocessed : public ::testing::TestWithParam<Case> {};

// GoogleTest accepts only letters, digits and underscores here, and names must not repeat within
// one table.
std::string case_name(const ::testing::TestParamInfo<Case>& c) { return c.param.name; }

TEST_P(Preprocessed, PrintsWhatItsLinesBecame) {
    const Case& c = GetParam();
    // The first file of the list is the one that runs, so MAIN.PRG has to stay in front.
    ProgramRun run = run_files({{"MAIN.PRG", c.source}, {"RULES.CH", kInclude}});
    for (const lang::Diagnostic& d : run.result.errors) ADD_FAILURE() << lang::format_diagnostic(d);
    EXPECT_EQ(run.out, c.out);
    // A run-time error leaves its text here, which tells a program that stopped early from one
    // that printed the wrong thing.
    EXPECT_EQ(run.result.message, "");
}

// The numbers show how the text was replaced. With x at 5, SQ(x + 1) becomes ((x + 1) * (x + 1))
// and prints 36. TWICE(3) is replaced and gives 6, while twice(3) differs in case, calls the
// function and gives 103. Commas inside quotes, braces, square or round brackets split nothing, so
// SECOND([a, b], (1, 7)) has two arguments and prints 7. After #undef, MIN(4, 3) still answers 3,
// now as the language's own function.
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
// The first argument becomes part of each test's name and must differ between the instantiations
// of one fixture.
INSTANTIATE_TEST_SUITE_P(PseudoFunctions, Preprocessed, ::testing::ValuesIn(kPseudoFunctions), case_name);

// Markers are filled in as source text, not as values: LET n = 1 + 2 becomes n := 1 + 2 * 10 and
// prints 21, not 30. A repeated clause in the result is written once for each match, so the
// DEFAULT line makes three IF statements; a becomes 1, b keeps its 5 and c becomes "x". A rule's
// result is searched again, which is how TWICE ADD1(1) comes to ((1 + 1) * 2), that is 4.
const Case kRules[] = {
    {"a_command_with_repeated_clauses_gives_a_statement_for_each", R"P(#command DEFAULT <v> TO <x> [, <vn> TO <xn>] => ;
   IF <v> == NIL ; <v> := <x> ; END [; IF <vn> == NIL ; <vn> := <xn> ; END]
a := NIL
b := 5
c := NIL
DEFAULT a TO 1, b TO 2, c TO "x"
? a, b, c)P", "         1          5 x\n"},
    {"keywords_abbreviate_to_four_letters_but_not_in_the_x_forms", R"P(#command CLEAR TOTALS => ? "cleared"
#command RESE <x> => ? "only the older rule", <"x">
#xcommand RESET TOTALS => ? "reset"
CLEA TOTA
clear totals
RESET totals
RESE TOTA)P", "cleared\ncleared\nreset\nonly the older rule TOTA\n"},
    {"stringify_markers", R"P(#xcommand SHOW <list,...> => ? #<list> ; ? <"list">, <(list)>
#xcommand OPEN <(f)> => ? <(f)>
#xcommand EMPTY [<x>] => ? #<x>
name := "MEMO.TXT"
SHOW a + 1, "b"
OPEN data.dbf
OPEN &name
OPEN ("x" + ".y")
EMPTY)P", "a + 1, \"b\"\na + 1 \"b\" a + 1 b\ndata.dbf\nMEMO.TXT\nx.y\n\n"},
    {"optional_clauses_match_in_any_order_and_logify_and_blockify", R"P(#xcommand REPORT <x> [TITLE <t>] [<loud: LOUD>] [WITH <b>] => ;
   ? <x>, <.loud.>[, <t>][, EVAL(<{b}>)]
REPORT 1
REPORT 2 LOUD TITLE "two"
REPORT 3 WITH 7 * 6 TITLE "three")P", "         1 .F.\n         2 .T. two\n         3 .F. three         42\n"},
    {"restricted_and_wild_markers", R"P(#command SWITCH <s: ON, OFF> => ? "switch " + <"s">
#command NOTE2 <*rest*> => ? <"rest">
SWITCH on
SWITCH OFF
NOTE2 anything, at all; even this)P", "switch on\nswitch OFF\nanything, at all; even this\n"},
    {"translate_replaces_anywhere_outside_texts_and_again", R"P(#translate ADD1(<x>) => (<x> + 1)
#xtranslate TWICE <x> => (<x> * 2)
? ADD1(ADD1(3)), TWICE ADD1(1), "ADD1(1)")P", "         5          4 ADD1(1)\n"},
    {"the_rule_written_last_wins_and_a_line_it_does_not_take_is_left", R"P(#command GREET <x> => ? "hello", <x>
#command GREET <x> LOUD => ? "HELLO", <x>
#command GREET <x> => ? "hi", <x>
GREET 1
GREET 2 LOUD)P", "hi          1\nHELLO          2\n"},
    {"rules_of_an_include_file_and_defines_in_results", R"P(#define WHO "world"
#include "RULES.CH"
#command HELLO => SHOUT WHO
HELLO
SHOUT "a" + "b")P", "WORLD!\nAB!\n"},
    {"a_marker_parts_at_the_sign_after_it", R"P(#xcommand LET <v> = <x> => <v> := <x> * 10
LET n = 1 + 2
? n)P", "        21\n"},
    {"nested_repeated_clauses_file_names_and_macros", R"P(#command SET SHOUT <x:ON,OFF,&> => shout := UPPER(<(x)>) == "ON"
#command OPENX <(db)> [ALIAS <a>] [<new: NEW>] [INDEX <(i1)> [, <(in)>]] => ;
   ? "use", <(db)>, <.new.> [, <(a)>] [; ? "index", <(i1)>] [; ? "more", <(in)>]
SET SHOUT ON
v := "off"
?? shout
SET SHOUT &v
?? shout
OPENX cust.dbf ALIAS c NEW INDEX i1, i2.ntx, i3
OPENX "x.dbf")P", ".T..F.\nuse cust.dbf .T. c\nindex i1\nmore i2.ntx\nmore i3\nuse x.dbf .F.\n"},
};
INSTANTIATE_TEST_SUITE_P(Rules, Preprocessed, ::testing::ValuesIn(kRules), case_name);

TEST(PreprocessedRuns, AnErrorInALineARuleMadeNamesTheLineItCameFrom) {
    ProgramRun run = run_source("#command TWO <a> <b> => x := <a> ; y := <b> ; ? x + y\n? 1\n\nTWO 1 \"a\"");
    EXPECT_EQ(run.out, "         1\n");
    EXPECT_EQ(run.result.message, "MAIN.PRG:4: type mismatch (1 + \"a\") in MAIN");
}

// In the skipped branch the line beginning with #endif belongs to a TEXT block. Taken as a
// directive it would close the #ifdef too early, so blocks have to be followed even where lines
// are dropped.
const Case kBranches[] = {
    {"a_text_in_a_branch_left_out_is_left_out_whole", R"(#ifdef NOPE
TEXT
#endif written in the text
ENDTEXT
#else
TEXT
#else written in the text
ENDTEXT
#endif
? "after")", "#else written in the text\nafter\n"},
};
INSTANTIATE_TEST_SUITE_P(Branches, Preprocessed, ::testing::ValuesIn(kBranches), case_name);

// The errors are full formatted lines in the order they are reported; that order is part of what
// is compared.
struct ErrorCase {
    const char* name;
    const char* source;
    std::vector<std::string> errors;
};

class PreprocessorErrors : public ::testing::TestWithParam<ErrorCase> {};

std::string error_case_name(const ::testing::TestParamInfo<ErrorCase>& c) { return c.param.name; }

TEST_P(PreprocessorErrors, AreFoundBeforeTheRun) {
    const ErrorCase& c = GetParam();
    // The line put in front moves everything down by one: an error on the second line of a row's
    // source is expected as MAIN.PRG:3. It would also print "ran" if the program were started in
    // spite of its errors.
    ProgramRun run = run_files({{"MAIN.PRG", std::string("? \"ran\"\n") + c.source}, {"RULES.CH", kInclude}});
    std::vector<std::string> shown;
    for (const lang::Diagnostic& d : run.result.errors) shown.push_back(lang::format_diagnostic(d));
    EXPECT_EQ(shown, c.errors);
    EXPECT_EQ(run.out, "");
}

// Columns count in the source as written, not after replacement. In "? LONGNAME + F(2) +* 3" the
// stray * is at column 20, although LONGNAME has become the single character 1 by the time the
// expression is parsed. For a continued line, the line number is that of the piece holding the
// error.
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
    {"columns_after_a_replaced_name_are_the_source_s", R"(#define LONGNAME 1
#define F(a) a
? LONGNAME + F(2) +* 3
? "x", ;
   F(1) +* 2)",
     {"MAIN.PRG:4:20: error: expected a value", "MAIN.PRG:6:10: error: expected a value"}},
};
INSTANTIATE_TEST_SUITE_P(Defines, PreprocessorErrors, ::testing::ValuesIn(kDefineErrors), error_case_name);

const ErrorCase kRuleErrors[] = {
    {"rules_that_cannot_be_taken", R"P(#command FOO <x>
#command BAR <!x!> => ? 1
#xcommand BAZ [<x> => ? <x>
#command QUX <x> => ? <y>
#translate <x> FOO => 1
#translate T(<a>, <a>) => 1
#command ZAP2 <x> => ? <x> ]
#command LIST2 <x,..> => ? <x>)P",
     {"MAIN.PRG:2:10: error: #command needs => between its pattern and its result",
      "MAIN.PRG:3:10: error: <!x!> is not available in #command: a minimal match marker",
      "MAIN.PRG:4:11: error: '[' without its ']' in the pattern of #xcommand",
      "MAIN.PRG:5:10: error: result marker <y> has no match marker in the pattern of #command",
      "MAIN.PRG:6:12: error: a pattern that begins with a marker is not available in #translate: it begins with a word "
      "or a sign",
      "MAIN.PRG:7:12: error: marker <a> named twice in the pattern of #translate",
      "MAIN.PRG:8:10: error: ']' without its '[' in the result of #command",
      "MAIN.PRG:9:10: error: bad list match marker <x,..> in #command"}},
    {"errors_in_made_lines_stand_at_the_match", R"P(#command BAD <x> => ? <x> +* 2
#translate BADT(<x>) => (<x> +* 2)
  BAD 3
? "a", BADT(4)
#xcommand LOOPY => LOOPY
LOOPY
#translate GROW => GROW + 1
? 1, GROW)P",
     {"MAIN.PRG:7:1: error: #command rules go on making lines without end",
      "MAIN.PRG:9:1: error: #translate rules go on replacing this line without end",
      "MAIN.PRG:4:3: error: expected a value", "MAIN.PRG:5:8: error: expected a value"}},
};
INSTANTIATE_TEST_SUITE_P(Rules, PreprocessorErrors, ::testing::ValuesIn(kRuleErrors), error_case_name);

}  // namespace
}  // namespace vk::test
