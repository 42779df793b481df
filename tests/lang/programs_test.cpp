// The language by small programs: each with the console output it must
// give and the exit status it must end with.
#include <gtest/gtest.h>

#include "lang_support.h"

namespace vk::test {
namespace {

// Value-parameterised fixture without state of its own, so a case shares nothing with its
// neighbours through it. A row of the tables below gives a name, the source of MAIN.PRG, the
// console text and, where needed, the exit status and error message. GoogleTest wants the names
// that case_name returns to be unique within one instantiation and made of letters, digits and
// underscores.
class Programs : public ::testing::TestWithParam<ProgramCase> {};

// One body serves the tables below: an INSTANTIATE_TEST_SUITE_P turns the rows of its table into
// runs of it. A table without that line would compile and test nothing.
TEST_P(Programs, GiveTheirOutputAndStatus) {
    const ProgramCase& c = GetParam();
    // CONST.CH is laid beside the program in each case, though just define_and_include reads it:
    // its LIMIT must print 100. Changing that value here breaks that row.
    ProgramRun run = run_files({{"MAIN.PRG", c.source}, {"CONST.CH", "#define LIMIT 100\n"}});
    expect_gives(run, c);
    // A diagnostic in result.errors fails the case even when output and status fit, and its text
    // goes into the failure. A row therefore cannot expect a syntax error; programs with syntax
    // errors have their own TESTs under ProgramErrors. Run-time errors reach a row through its
    // message instead.
    for (const lang::Diagnostic& d : run.result.errors) ADD_FAILURE() << lang::format_diagnostic(d);
}

const ProgramCase kStatements[] = {
    {"print_values", R"(? "a", 1, .T., {1}, NIL
?? "b"
? 
? "c")", "a          1 .T. {...} NILb\n\nc\n"},
    {"assignments", R"(x = 1
y := 2
y += 3
y -= 1
y *= 2
y /= 4
x++
++x
--x
STORE 7 TO a, b
? x, y, a, b)", "         2          2.00          7          7\n"},
    {"if_elseif_else", R"(FOR i := 1 TO 4
  IF i == 1
    ?? "one "
  ELSEIF i == 2
    ?? "two "
  ELSE
    ?? "many "
  ENDIF
NEXT)", "one two many many \n"},
    {"do_while_exit_loop", R"(i := 0
DO WHILE .T.
  i++
  IF i % 2 == 0
    LOOP
  ENDIF
  IF i > 7
    EXIT
  ENDIF
  ?? i
ENDDO)", "         1         3         5         7\n"},
    {"for_step_down_and_fraction", R"(FOR i := 10 TO 1 STEP -3
  ?? i
NEXT i
?
FOR x := 0 TO 1 STEP 0.5
  ?? x
NEXT)", "        10         7         4         1\n         0       0.5       1.0\n"},
    {"do_case", R"(FOR i := 1 TO 3
  DO CASE
  CASE i == 1
    ?? "a"
  CASE i == 2
    ?? "b"
  OTHERWISE
    ?? "c"
  ENDCASE
NEXT)", "abc\n"},
    {"keywords_cut_and_any_case", R"(proc_ = 1
if proc_ = 1
   ? "yes"
endi
for i = 1 to 2
  ?? i
next)", "yes         1         2\n"},
    {"continuation_and_comments", R"(* a comment line
NOTE another
x := 1 + ;
     2     && the rest
/* a block
   comment */ y := 3 // end
? x, y)", "         3          3\n"},
    {"text_endtext", "TEXT\n  as  written && not a comment\nENDTEXT\n? \"after\"",
     "  as  written && not a comment\nafter\n"},
    {"quit_ends_the_program", "? \"a\"\nQUIT\n? \"b\"", "a\n"},
    {"errorlevel_sets_the_status", "ERRORLEVEL(3)\n? ERRORLEVEL()", "         3\n", 3},
};
// In assignments, y goes 2, 5, 4, 8 and ends as 2.00: a quotient takes two decimals and is shown
// thirteen places wide, not ten. STEP -3 from 10 gives 10, 7, 4, 1 and stops because -2 is past
// the limit. In keywords_cut_and_any_case, endi closes the IF, while proc_ must stay a variable
// although it begins like PROCEDURE. ERRORLEVEL(3) sets both what ERRORLEVEL() returns and the
// status of the run.
INSTANTIATE_TEST_SUITE_P(Statements, Programs, ::testing::ValuesIn(kStatements),
                         case_name);

// The statements before the first PROCEDURE or FUNCTION are the main program, and the routines
// written after them can be called from there. DO hands over a bare variable by reference and an
// expression by value, whereas a function call needs @ to pass a reference.
const ProgramCase kProcedures[] = {
    {"procedure_and_function", R"(DO greet WITH "Bob"
? twice(21)
PROCEDURE greet(cName)
  ? "Hi " + cName
RETURN
FUNCTION twice(n)
RETURN n * 2)", "Hi Bob\n        42\n"},
    {"do_with_passes_variables_by_reference", R"(x := 5
y := 5
DO bump WITH x, (y)
? x, y
PROCEDURE bump
PARAMETERS v, w
v := v + 1
w := w + 1)", "         6          5\n"},
    {"at_passes_by_reference_to_a_function", R"(LOCAL n := 1
set_to(@n, 9)
? n
FUNCTION set_to(v, x)
v := x
RETURN NIL)", "         9\n"},
    {"private_is_seen_by_a_called_procedure_local_is_not", R"(LOCAL l := "local"
PRIVATE p := "private"
show()
FUNCTION show
? p
? TYPE("l")
RETURN NIL)", "private\nU\n"},
    {"private_hides_a_public", R"(PUBLIC g
g := "public"
inner()
? g
FUNCTION inner
PRIVATE g := "private"
? g
RETURN NIL)", "private\npublic\n"},
    {"recursion", R"(? fib(15)
FUNCTION fib(n)
IF n < 2
  RETURN n
ENDIF
RETURN fib(n - 1) + fib(n - 2))", "       610\n"},
    {"pcount_and_missing_arguments", R"(? f(1), f()
FUNCTION f(a, b)
RETURN PCOUNT())", "         1          0\n"},
};
// DO bump WITH x, (y) adds one to both parameters, but the parentheses make the second an
// expression, so x becomes 6 and y stays 5. A PRIVATE is visible in the routines its owner calls
// and hides a PUBLIC of that name until its owner returns; a LOCAL is not visible there, hence
// TYPE("l") is U. PCOUNT() counts the arguments passed, not the parameters declared: f(1) gives 1
// although f has two.
INSTANTIATE_TEST_SUITE_P(Procedures, Programs, ::testing::ValuesIn(kProcedures),
                         case_name);


// A name's variable is looked up again whenever variables come and go,
// while the same statements run over and over.
const ProgramCase kVariablesFoundAgain[] = {
    {"one_function_sees_each_callers_private", R"(DO a
DO b
? ""
FUNCTION show
?? x + " "
RETURN NIL
PROCEDURE a
PRIVATE x := "a"
show()
PROCEDURE b
PRIVATE x := "b"
show())", "a b \n\n"},
    {"each_level_of_a_recursion_sees_its_own_private_again", R"(down(3)
? ""
FUNCTION down(k)
PRIVATE d := k
IF k > 0
  down(k - 1)
ENDIF
?? d
RETURN NIL)", "         0         1         2         3\n\n"},
    {"a_private_declared_mid_loop_hides_the_public_from_then_on", R"(PUBLIC n
n := 1
f()
? n
FUNCTION f
LOCAL i, s := 0
FOR i := 1 TO 4
  s := s + n
  IF i == 2
    PRIVATE n := 50
  ENDIF
NEXT
? s
RETURN NIL)", "       102\n         1\n"},
    {"releasing_another_private_mid_loop_keeps_the_name_found", R"(PRIVATE a := 1, n := 5
FOR i := 1 TO 3
  ?? n
  IF i == 2
    RELEASE a
  ENDIF
NEXT
n := 6
? n, TYPE("a"))", "         5         5         5\n         6 U\n"},
    {"a_macro_assignment_mid_loop_is_seen_by_the_plain_name", R"(PRIVATE n := 0, c := "n"
FOR i := 1 TO 4
  n := n + 1
  IF i == 2
    &c := 100
  ENDIF
NEXT
? n)", "       102\n"},
    {"a_variable_created_by_assignment_in_a_callee_lives_there", R"(PRIVATE n := 1
FOR i := 1 TO 2
  make()
  ?? n
NEXT
? TYPE("fresh")
FUNCTION make
fresh := 7
n := n + fresh
RETURN NIL)", "         8        15\nU\n"},
};
// These rows fail if a statement holds on to a variable it found earlier. With the PRIVATE made in
// turn 2, s is 1, 2, then 52 and 102, and the caller's n is still 1 afterwards. Through the macro,
// n goes 1, 2, is set to 100, then 101 and 102. In the callee, fresh is created anew per call, so
// n becomes 8 and 15, and TYPE("fresh") is U back in the caller.
INSTANTIATE_TEST_SUITE_P(VariablesFoundAgain, Programs, ::testing::ValuesIn(kVariablesFoundAgain), case_name);

// Frames of finished calls are used again; one a code block keeps must not be.
const ProgramCase kFrames[] = {
    {"blocks_keep_the_locals_of_calls_that_ended", R"(a := {}
FOR i := 1 TO 3
  AADD(a, mk(i))
NEXT
? EVAL(a[1]), EVAL(a[2]), EVAL(a[3])
FUNCTION mk(k)
LOCAL m := k * 10
RETURN {|| m + k})", "        11         22         33\n"},
    {"a_parameter_by_reference_and_kept_by_a_block", R"(LOCAL n := 1
b := keep(@n)
? n, EVAL(b)
FUNCTION keep(v)
v := v + 1
RETURN {|| v * 100})", "         2        200\n"},
    {"a_long_text_passed_through_calls_and_back", R"(LOCAL t := REPLICATE("x", 40)
t := twice(t)
? LEN(t), LEN(twice(t))
FUNCTION twice(s)
RETURN s + s)", "        80        160\n"},
    {"numbers_keep_their_decimals_through_calls_and_loops", R"(LOCAL n := 0.50
FOR i := 1 TO 3
  n := n + i * 2
NEXT
? n, half(n), n * 2, n - 1.125
FUNCTION half(x)
RETURN x / 2)", "     12.50          6.25      25.00     11.375\n"},
    {"a_break_out_of_nested_calls_gives_the_caller_its_own_locals", R"(PROCEDURE main
LOCAL a := 1, b := 2
BEGIN SEQUENCE
  deep(3)
END SEQUENCE
? a, b, deep(0)
FUNCTION deep(k)
LOCAL x := k * 100, y := k
IF k == 0
  RETURN x + y
ENDIF
IF k == 1
  BREAK
ENDIF
RETURN deep(k - 1) + x)", "         1          2          0\n"},
};
// mk(1) to mk(3) leave blocks that must hold separate m and k, giving 11, 22 and 33; a frame
// reused too early would give them the values of a later call. In keep(@n), v is the caller's n,
// so both show the 2 and the block yields 200. The BREAK in deep(1) drops three frames at once,
// after which main must still find 1 and 2 in its own locals.
INSTANTIATE_TEST_SUITE_P(Frames, Programs, ::testing::ValuesIn(kFrames), case_name);

// A LOCAL counted to literal bounds, and numbers computed into a LOCAL, go
// their own short way; what they give is what the general way gives.
const ProgramCase kLocalLoops[] = {
    {"a_fractional_step_and_blocks_made_in_the_loop", R"(LOCAL i, n := 0, blocks := {}, b
FOR i := 1 TO 2 STEP 0.25
  ?? i
NEXT
? i
FOR i := 1 TO 3
  AADD(blocks, {|| i})
  n := n + i * 0.5
NEXT
? i, EVAL(blocks[1]), n
n := -n - 2 * -3
? n
blocks := NIL)", "         1      1.25      1.50      1.75      2.00\n      2.25\n         4          4        3.0\n"
       "       3.0\n"},
    // The block moves the frame's slots to the heap while the sum is worked out.
    {"a_block_made_while_the_value_is_computed", R"(? made()
FUNCTION made
LOCAL n := 1, b
n := n + LEN({b := {|| n}}) * 10
RETURN STR(n, 3) + STR(EVAL(b), 3))", " 11 11\n"},
    {"a_limit_evaluated_each_time_round_and_a_handler_s_answer", R"(LOCAL i, calls := 0
FOR i := 1 TO lim(@calls)
  ?? i
NEXT
? calls
LOCAL n := 5
ERRORBLOCK({|e| 100})
n := n + "x"
? n
n := "a"
n := n + 1
? n
FUNCTION lim(c)
c++
RETURN 6 - c)", "         1         2         3\n         4\n       100\n       100\n"},
    {"a_limit_that_turns_into_a_text", R"(LOCAL i, lim := 3
FOR i := 1 TO lim
  ?? i
  lim := "q"
NEXT)", "         1\n", 1, "MAIN.PRG:2: type mismatch (FOR 2 TO \"q\") in MAIN"},
    {"a_step_that_is_no_number", R"(LOCAL i
FOR i := 1 TO 3 STEP "a"
  ?? i
NEXT)", "", 1, "MAIN.PRG:2: type mismatch (FOR 1 TO 3) in MAIN"},
    {"a_text_in_the_local_is_still_appended_to", R"(LOCAL s := "a", k := 2
s := s + "b"
? s
s := k * 3
s := s + 1
? s)", "ab\n         7\n"},
    {"a_sum_of_locals_one_of_them_nil", "LOCAL u, k := 1\nk := k + u", "", 1,
     "MAIN.PRG:2: type mismatch (1 + NIL) in MAIN"},
    {"arguments_computed_from_locals", R"(LOCAL n := 2.5, t := "a"
? twice(n - 1), twice(-n)
? twice(t - 1)
FUNCTION twice(x)
RETURN x * 2)", "       3.0       -5.0\n", 1, "MAIN.PRG:3: type mismatch (\"a\" - 1) in MAIN"},
    {"conditions_on_locals_and_a_returned_local", R"(LOCAL i := 0, t := "a"
DO WHILE i < 3
  i++
ENDDO
? i, kept("x")[1], kept(CTOD("01/02/2000"))[1], kept(1.50)[1]
IF t < 2
ENDIF
FUNCTION kept(v)
LOCAL a := {v}
RETURN a)", "         3 x 01/02/00       1.50\n", 1, "MAIN.PRG:6: type mismatch (\"a\" < 2) in MAIN"},
    {"a_local_beside_a_local_and_a_number", R"(LOCAL n := 1.5, i := 4, r
r := n + i * 2
? r
r := n - i - 0.25
? r
r := n * (i + 0.5)
? r
r := n + (i - 3)
? r
r := n * i * 0.5
? r
r := n - i * 2.25
? r
i := "x"
r := n + i * 2)", "       9.5\n     -2.75\n      6.75\n       2.5\n      3.00\n     -7.50\n", 1,
     "MAIN.PRG:15: type mismatch (\"x\" * 2) in MAIN"},
};
// The counter keeps the value that failed the test: 2.25 after 1 TO 2 STEP 0.25, and 4 after 1 TO
// 3, which the blocks made in the loop also see because they share one i. With lim(@calls) the
// limits are 5, 4, 3 and 2, so i prints 1 to 3 and calls ends at 4. The value an error block
// returns replaces the failed expression: n + "x" becomes 100. A limit turned into a text fails at
// the next test, with i already 2, and is reported at the FOR line.
INSTANTIATE_TEST_SUITE_P(LocalLoops, Programs, ::testing::ValuesIn(kLocalLoops), case_name);

// A counter the body makes a text is no number to move on: the next turn's
// test is the type mismatch, whatever kind of loop counts it.
TEST(LoopCounters, MadeATextByTheBodyEndInATypeMismatch) {
    // Three ways to count the loop: a LOCAL to a literal limit, a LOCAL to a limit held in a
    // variable, and a PRIVATE counter. The limit is 3 in each, which lets one expected message
    // serve them all.
    const struct {
        // Program text up to and including the FOR line; the loop body is appended to it, so it
        // must end with a line break.
        const char* head;
        // Number of the FOR line within head. The message names that line, not the one that
        // assigns the text, so it must change when a line is added to head.
        int line;
    } heads[] = {
        {"LOCAL i, n := 0\nFOR i := 1 TO 3\n", 2},
        {"LOCAL i, n := 0, top := 3\nFOR i := 1 TO top\n", 2},
        {"PRIVATE i\nLOCAL n := 0\nFOR i := 1 TO 3\n", 3},
    };
    for (const auto& h : heads) {
        // The n > 5 test is a way out: a loop that wrongly went on counting would print "counted
        // on" and quit, so the test fails instead of hanging. In the expected run n reaches 1, i
        // becomes "x", and the test for the second turn raises the error.
        ProgramRun run = run_source(std::string(h.head) +
                                    "  n++\n  IF n > 5\n    ? \"counted on\"\n    QUIT\n  ENDIF\n  i := \"x\"\nNEXT\n");
        // The three heads share one test, so the head is added to a failure to tell which loop
        // went wrong.
        EXPECT_EQ(run.out, "") << h.head;
        EXPECT_EQ(run.result.status, 1) << h.head;
        EXPECT_EQ(run.result.message, "MAIN.PRG:" + std::to_string(h.line) + ": type mismatch (FOR \"x\" TO 3) in MAIN")
            << h.head;
    }
}

// A call's LOCALs live on a value stack until a code block is made in it.
const ProgramCase kCalls[] = {
    {"locals_written_after_a_block_is_made_are_seen_by_both", R"(PROCEDURE main
? twice(), init()
FUNCTION twice
LOCAL n := 1
b := {|| n}
n := n + 5
RETURN EVAL(b) + n
FUNCTION init
LOCAL n := 3
LOCAL b := {|| n * 2}
n := 4
RETURN EVAL(b))", "        12          8\n"},
    // A name of a LOCAL statement is there for the values after it, not for its own.
    {"a_local_is_seen_by_the_later_values_of_its_statement", R"(x := 10
? f()
FUNCTION f
LOCAL x := x + 1, y := x * 2, b := {|| x + y}
RETURN EVAL(b))", "        33\n"},
    {"deep_recursions_keep_each_level_s_locals_and_blocks", R"(? sum(600)
a := {}
keep(700, a)
? LEN(a), EVAL(a[1]), EVAL(a[700])
FUNCTION sum(k)
LOCAL x := k, y := 0
IF k == 0
  RETURN 0
ENDIF
y := sum(k - 1)
RETURN x + y
FUNCTION keep(k, a)
LOCAL t := "level" + LTRIM(STR(k))
IF k > 0
  keep(k - 1, a)
  AADD(a, {|| t})
ENDIF
RETURN NIL)", "    180300\n       700 level1 level700\n"},
    {"an_error_deep_in_a_recursion_names_its_line_and_procedure", R"(? down(50)
FUNCTION down(k)
IF k == 0
  RETURN 1 + "x"
ENDIF
RETURN down(k - 1))", "", 1, "MAIN.PRG:4: type mismatch (1 + \"x\") in DOWN"},
    {"a_recursion_past_the_depth_limit_ends_the_run", R"(? r(1)
FUNCTION r(k)
RETURN r(k + 1))", "", 1, "MAIN.PRG:3: too many nested calls (R)"},
    {"no_value_more_or_fewer_arguments_and_a_private_made_by_a_macro", R"(? VALTYPE(none()), VALTYPE(off()), f(1, 2, 3), f()
mk()
? TYPE("made")
FUNCTION none
RETURN
FUNCTION off
x := 1
FUNCTION f(a)
RETURN STR(PCOUNT()) + " " + VALTYPE(a)
FUNCTION mk
name := "made"
&name := 5
? made, TYPE("made")
RETURN NIL)", "U U          3 N          0 U\n         5 N\nU\n"},
    {"decimals_through_operators_and_calls", R"(? add(1.5, 2.25), add(1, 2), mul(1.5, 1.25), sub(3, 0.125), -half(3.5), mul(0.5, 0.25) + 1
? 10 / 4, 7 % 3, 2 ** 3, -(1.50), 1.5 * 2 - 0.25
FUNCTION add(a, b)
RETURN a + b
FUNCTION sub(a, b)
RETURN a - b
FUNCTION mul(a, b)
RETURN a * b
FUNCTION half(a)
RETURN a / 2)",
     "      3.75          3      1.875      2.875      -1.75      1.125\n"
     "         2.50          1          8      -1.50       2.75\n"},
    {"conditions_of_logic_comparisons_and_mixed_operands", R"(x := 1
y := 2
IF .NOT. (x < 2) .OR. y > 1
  ? "one"
ENDIF
IF !(x == 1) .AND. nothere
  ? "never"
ENDIF
IF x < 2 .AND. (y == 2 .OR. nothere)
  ? "two"
ENDIF
? x < 2 .AND. y < 2, !(x > 0), -x + 1, x = 1, x <> 1, x != 2
d := DATE()
? d - d, (d + 1) - d, "ab" + "cd", "ab " - "cd"
IF "a" < 1
ENDIF)", "one\ntwo\n.F. .F.          0 .T. .F. .T.\n         0          1 abcd abcd \n", 1,
     "MAIN.PRG:15: type mismatch (\"a\" < 1) in MAIN"},
    {"a_condition_that_is_no_logical", "x := 1\nIF x\nENDIF", "", 1, "MAIN.PRG:2: type mismatch (IF 1) in MAIN"},
};
// In twice, n is set to 6 after the block was made; both read 6, hence 12. In f, the first x is
// still the outer 10, so the new x is 11, y is 22 and the block gives 33. keep appends after its
// inner call has returned, which puts level1 first and level700 last. The undefined nothere stands
// behind .AND. and .OR. operands that already decide the result, so reading it would show up as an
// error. "ab " - "cd" moves the trailing blank to the end.
INSTANTIATE_TEST_SUITE_P(Calls, Programs, ::testing::ValuesIn(kCalls), case_name);

// Programs that would nest without end stop with an error at their line,
// what they printed before it kept.
const ProgramCase kRunaways[] = {
    {"a_block_that_evaluates_itself", R"(? "before"
b := {|| EVAL(b)}
EVAL(b))", "before\n", 1, "MAIN.PRG:3: too many nested calls (EVAL) in MAIN"},
    {"blocks_that_evaluate_each_other", R"(a := {|| EVAL(c)}
c := {|| EVAL(a)}
? EVAL(a))", "", 1, "MAIN.PRG:3: too many nested calls (EVAL) in MAIN"},
    {"a_macro_naming_itself", R"(m := "&m"
? &m)", "", 1, "MAIN.PRG:2: macro expands itself (&m) in MAIN"},
    {"two_macros_naming_each_other", R"(x := "&y"
y := "&x"
? &x)", "", 1, "MAIN.PRG:3: macro expands itself (&y) in MAIN"},
    {"a_macro_assigned_through_itself", R"(m := "&m"
&m := 1)", "", 1, "MAIN.PRG:2: macro expands itself (&m) in MAIN"},
    // The same text may expand again once a call lies between.
    {"a_macro_in_a_recursion_is_no_loop", R"P(? down(5)
FUNCTION down
PARAMETERS n
m := "down(n - 1)"
RETURN IIF(n == 0, 0, 1 + &m))P", "         5\n"},
    // A recursion whose frames hold large arrays ends long before memory does.
    {"a_recursion_holding_large_arrays", R"(? deep(1)
FUNCTION deep(n)
LOCAL a := ARRAY(100000)
RETURN deep(n + 1))", "", 1, "MAIN.PRG:4: too many nested calls (DEEP)"},
    {"an_error_block_recovers_from_a_runaway_block", R"(b := {|| EVAL(b)}
BEGIN SEQUENCE
  ERRORBLOCK({|e| BREAK(e)})
  EVAL(b)
RECOVER USING e
  ? "recovered:", e[1]
END SEQUENCE)", "recovered: too many nested calls\n"},
};
// A runaway block is reported at the line of MAIN that started it, not where the block was
// written. The recursion with &m stops because IIF leaves its last argument alone once n is 0;
// five levels add 1 each, giving 5. That row needs the raw string delimiter P, since the program
// itself contains a parenthesis followed by a quote, which would end a plain raw string. After a
// runaway, e[1] holds the error text and the program can go on.
INSTANTIATE_TEST_SUITE_P(Runaways, Programs, ::testing::ValuesIn(kRunaways), case_name);

// How many decimals a number shows is part of the expected text. A product has as many as its
// factors together: 1.25 * 1.25 shows 1.5625, and (10 / 4) * 2 shows 5.00 because the quotient
// brings two. A sum or difference takes the larger count, as in 1.5 + 2. Comparing with NIL for
// equality is allowed with a value of another type, but < with NIL is a type mismatch.
const ProgramCase kExpressions[] = {
    {"a_product_has_its_factors_decimals_together", R"(x := 34.5
? x * 2, 1.25 * 1.25, 2 * 3, (10 / 4) * 2)", "      69.0     1.5625          6       5.00\n"},
    {"nil_equals_only_nil", R"(PROCEDURE main
LOCAL none
x := 1
? x == NIL, x = NIL, x != NIL, x <> NIL, none == NIL, none = NIL, NIL != NIL
? defaulted(), defaulted(7)
FUNCTION defaulted(p)
IF p == NIL
   p := 5
ENDIF
RETURN p)", ".F. .F. .T. .T. .T. .T. .F.\n         5          7\n"},
    {"nil_has_no_order", R"(x := 1
? x < NIL)", "", 1, "MAIN.PRG:2: type mismatch (1 < NIL) in MAIN"},
    {"a_local_and_a_number_keep_decimals_dates_and_blocks", R"(LOCAL n := 1.5, d := CTOD("01/02/2000")
? n - 1, n + 2, n * 2, n < 2, n >= 1.5, n == 1.5
? d + 1, d - 1
? EVAL({|x| x * 2 + 1}, 5), EVAL({|x| x < 3}, 5))",
     "       0.5        3.5        3.0 .T. .T. .T.\n01/03/00 01/01/00\n        11 .F.\n"},
    {"a_local_that_is_no_number_beside_a_number", R"(LOCAL t := "a"
? t < 2)", "", 1, "MAIN.PRG:2: type mismatch (\"a\" < 2) in MAIN"},
    {"an_undefined_local_in_arithmetic", R"(LOCAL u
? u - 1)", "", 1, "MAIN.PRG:2: type mismatch (NIL - 1) in MAIN"},
    {"arrays_literals_subscripts_and_dimensions", R"(a := {1, "two", {3, 4}}
? LEN(a), a[2], a[3][2], a[3, 1]
a[3, 2] := 40
? a[3][2]
DECLARE m[2, 3]
m[2, 3] := "x"
? LEN(m), LEN(m[1]), m[2, 3], VALTYPE(m[1, 1]))", "         3 two          4          3\n        40\n         2          3 x U\n"},
    {"code_blocks_see_the_locals_they_were_made_with", R"(LOCAL n := 10
b := {|x, y| x + y + n}
? EVAL(b, 1, 2)
n := 20
? EVAL(b, 1, 2), VALTYPE(b)
? EVAL(counter(), 0)
FUNCTION counter
LOCAL c := 100
RETURN {|d| c := c + 1 + d})", "        13\n        23 B\n       101\n"},
    {"aeval_ascan_asort_with_blocks", R"(a := {3, 1, 2}
s := 0
AEVAL(a, {|v, i| s := s + v * i})
? s
? ASCAN(a, 2), ASCAN(a, {|v| v > 2}), ASCAN(a, 9)
ASORT(a)
? a[1], a[2], a[3]
ASORT(a, , , {|x, y| x > y})
? a[1], a[2], a[3])", "        11\n         3          1          0\n         1          2          3\n         3          2          1\n"},
    {"macros_in_expressions_and_assignments", R"(name := "total"
total := 5
? &name, &name. + 1
x := "to"
? &x.tal
&name := 7
? total
e := "total * 2"
? &(e))", "         5          6\n         5\n         7\n        14\n"},
    {"a_text_takes_the_character_variables_its_macros_name", R"(LOCAL cLocal := "no"
PRIVATE cWho := "you", n := 3
? "Hello &cWho.!", "&cWho&cWho", "&n &cLocal &zz & Q&A &"
cWho := "them"
? "[&cWho.]")", "Hello you! youyou &n &cLocal &zz & Q&A &\n[them]\n"},
    {"iif_evaluates_only_its_branch", R"(x := 0
? IIF(x == 0, "zero", 1 / x), IF(.F., 1 / x, "no"))", "zero no\n"},
    {"alias_m_and_compound_assign_in_expressions", R"(PRIVATE v := 1
? M->v, (v += 2), v++, v)", "         1          3          3          4\n"},
    {"statics_keep_their_value_between_calls", R"(STATIC s_total := 100
? bump(), bump(), s_total
FUNCTION bump
STATIC calls := 0
calls++
s_total++
RETURN calls)", "         1          2        102\n"},
    {"define_and_include", R"(#define GREETING "hi"
#define TWICE 2 *
#include "CONST.CH"
? GREETING, TWICE 21, LIMIT
#ifdef GREETING
? "defined"
#else
? "not"
#endif)", "hi         42        100\ndefined\n"},
};
INSTANTIATE_TEST_SUITE_P(Expressions, Programs, ::testing::ValuesIn(kExpressions), case_name);

// Today's date must not reach the expected text: DATE() appears here just inside VALTYPE, and date
// arithmetic starts from fixed dates. Keep to that when adding a row, or it will pass on one day
// and fail on the next.
const ProgramCase kFunctions[] = {
    {"text", R"(? PADC("ab", 6, "*"), STRZERO(42, 5), STUFF("abcdef", 2, 3, "XY"), SOUNDEX("Robert")
? UPPER("x") + LOWER("Y"), SUBSTR("hello", 2, 3), AT("l", "hello"), RAT("l", "hello")
? TRANSFORM(1234.5, "9,999.99"), TRANSFORM("abc", "@!"), LEN(SPACE(3)), ALLTRIM("  a  ") + "|")",
     "**ab** 00042 aXYef R163\nXy ell          3          4\n1,234.50 ABC          3 a|\n"},
    {"numbers_and_dates", R"(? SQRT(16), INT(7.9), ROUND(2.345, 2), MOD(7, 3), MAX(3, 9), ABS(-2)
d := CTOD("12/25/1990")
? DOW(d), CDOW(d), CMONTH(d), YEAR(d), DTOS(d + 7))",
     "         4.00          7       2.35          1          9          2\n         3 Tuesday December       1990 19910101\n"},
    {"remainders_by_sign", R"(? MOD(-7, 3), MOD(7, -3), MOD(-7, -3), MOD(6, -3), MOD(5, 0)
? -7 % 3, 7 % -3)",
     "         2         -2         -1          0          5\n        -1          1\n"},
    // ARRAY, LOCAL, STATIC and DECLARE with more than one dimension: arrays of arrays.
    {"arrays_of_more_dimensions", R"(STATIC s[3, 2]
LOCAL l[2, 4]
DECLARE d[2][3]
a := ARRAY(2, 3, 4)
? LEN(s), LEN(s[3]), LEN(l[2]), LEN(d[1]), LEN(a), LEN(a[2]), LEN(a[2, 3]), VALTYPE(a[1][1][1])
? ARRAY(5000000))", "         3          2          4          3          2          3          4 U\n", 1,
     "MAIN.PRG:6: array dimension (5000000) in MAIN"},
    {"arrays", R"(a := {}
AADD(a, "x")
AADD(a, "y")
ASIZE(a, 3)
? LEN(a), ATAIL(a), a[2]
b := ACLONE({1, {2}})
AFILL(a, 0)
? a[1] + a[3], b[2][1], VALTYPE(ARRAY(2)))", "         3 NIL y\n         0          2 A\n"},
    {"types", R"(x := 1
? VALTYPE("a"), VALTYPE(1), VALTYPE(.T.), VALTYPE(DATE()), VALTYPE({}), VALTYPE({|| 1}), VALTYPE(NIL)
? TYPE("x"), TYPE("nothere"), TYPE("1 +"), EMPTY(""), EMPTY(0), EMPTY({}))", "C N L D A B U\nN U UE .T. .T. .T.\n"},
    {"numbers_wider_than_str_show_whole", R"(s := 0
FOR i := 1 TO 3
  s += 4000000000
NEXT
? s, -9999999999, 123456789012.25, STR(s), LEN(STR(s, 12))
QOUT(10 ^ 15)
DBCREATE("T", {{"A", "N", 5, 0}})
USE T
APPEND BLANK
LIST 12345678901234 * 2, A OFF)",
     "12000000000 -9999999999 123456789012.25 **********         12\n1000000000000000\n24691357802468     0\n"},
    {"access_blocks_and_mlpos", R"(DBCREATE("T", {{"NAME", "C", 5, 0}})
USE T
APPEND BLANK
f := FIELDBLOCK("NAME")
EVAL(f, "Ann")
PRIVATE who := "x"
m := MEMVARBLOCK("who")
EVAL(m, "Bob")
? EVAL(f), NAME, EVAL(m), who, VALTYPE(FIELDBLOCK("A) + RUN(")), VALTYPE(f)
t := "one two three four"
? MLPOS(t, 8, 1), MLPOS(t, 8, 2), MLPOS(t, 8, 3), MLPOS(t, 8, 9))",
     "Ann   Ann   Bob Bob U B\n         1          9         15         19\n"},
    {"screen_mode_and_function_key_functions", R"(? NOSNOW(.T.), SETMODE(25, 80), SETMODE(50, 80)
? FKMAX(), FKLABEL(3), FKLABEL(40), "[" + FKLABEL(41) + "]")", "NIL .T. .F.\n        40 F3 F40 []\n"},
    {"transform_functions", R"(? TRANSFORM(0, "@Z 999"), TRANSFORM(-12.5, "@( 999.99"), TRANSFORM(7, "@B 999") + "|"
? TRANSFORM(1234.5, "@E 9,999.99"), TRANSFORM(10, "@C 99"), TRANSFORM(-10, "@X 99")
? TRANSFORM("5551234", "@R 999-9999"), TRANSFORM(CTOD("03/15/2024"), "@E"))",
     "     (12.50) 7  |\n1.234,50 10 CR 10 DB\n555-1234 15/03/24\n"},
};
// MOD takes the sign of the divisor and % that of the dividend: MOD(-7, 3) is 2 but -7 % 3 is -1;
// MOD(5, 0) gives back 5. STR(s) of 12000000000 is ten asterisks because eleven digits do not fit
// its ten places, while ? shows them whole. At width 8 the memo text breaks before "three" at 9
// and "four" at 15, and a line past the end gives 19, one more than the length. FIELDBLOCK returns
// NIL for a text that is no plain name.
INSTANTIATE_TEST_SUITE_P(Functions, Programs, ::testing::ValuesIn(kFunctions), case_name);

// A BREAK, raised directly or by an error block, leaves the running calls up to the nearest BEGIN
// SEQUENCE and hands its value to RECOVER USING. The rows also fix what happens with no sequence
// around it: an error value ends the run with that error, a plain BREAK ends it quietly.
const ProgramCase kSequences[] = {
    {"break_leaves_to_recover_with_its_value", R"(BEGIN SEQUENCE
  ? "in"
  deep()
  ? "never"
RECOVER USING v
  ? "recovered", v
END
? "after"
FUNCTION deep
BREAK "why"
RETURN NIL)", "in\nrecovered why\nafter\n"},
    {"errorblock_turns_an_error_into_a_break", R"(ERRORBLOCK({|e| BREAK(e)})
BEGIN SEQUENCE
  x := 1 / 0
RECOVER USING err
  ? err[1], err[3], err[4]
END)", "zero divide MAIN          3\n"},
    {"an_error_broken_out_of_no_sequence_ends_the_program_with_it", R"(ERRORBLOCK({|e| BREAK(e)})
a := {1, 2}
? "before"
? a[5]
? "never")", "before\n", 1, "MAIN.PRG:4: subscript range ({...}[5]) in MAIN"},
    {"errorblock_of_nil_puts_back_no_block", R"(old := ERRORBLOCK({|e| BREAK(e)})
? VALTYPE(old), VALTYPE(ERRORBLOCK())
ERRORBLOCK(old)
? VALTYPE(ERRORBLOCK())
? 1 / 0)", "U B\nU\n", 1, "MAIN.PRG:5: zero divide (1 / 0) in MAIN"},
    {"a_plain_break_out_of_no_sequence_ends_as_quit_does", "ERRORLEVEL(4)\n? \"a\"\nBREAK\n? \"b\"",
     "a\n", 4},
    {"an_error_procedure_of_the_program_answers", R"(? 1 + nothere
PROCEDURE UNDEF_ERRO
PARAMETERS name, line, info, model, _1
PUBLIC nothere
nothere := 41
RETURN .T.)", "        42\n"},
    {"procname_and_procline", R"(? PROCNAME(), PROCLINE()
where()
FUNCTION where
? PROCNAME(), PROCLINE(), PROCNAME(1), PROCLINE(1)
RETURN NIL)", "MAIN          1\nWHERE          4 MAIN          2\n"},
};
// For an error the value is an array: element 1 is the error text, 3 the procedure and 4 the line,
// as in "zero divide", MAIN, 3. ERRORBLOCK returns the block it replaces, so passing the saved NIL
// back restores the ordinary error ending. UNDEF_ERRO returns .T. to have the expression tried
// again, giving 1 + 41. Its variable is PUBLIC because a private one would be gone when the
// procedure returns. PROCNAME(1) and PROCLINE(1) look one call up.
INSTANTIATE_TEST_SUITE_P(Sequences, Programs, ::testing::ValuesIn(kSequences), case_name);

// Programs that keep variables, read and write files and run commands, in
// the directory they run in.
const ProgramCase kFiles[] = {
    {"save_to_and_restore_from", R"(PUBLIC pa, pb
pa := "kept"
pb := 12
SAVE TO VARS
pa := "changed"
RELEASE pb
RESTORE FROM VARS
? pa, pb, FILE("VARS.MEM"))", "kept         12 .T.\n"},
    {"release_all_like_and_except", R"(PRIVATE ab1 := 1, ab2 := 2, cd := 3
RELEASE ALL LIKE ab*
? TYPE("ab1"), TYPE("ab2"), TYPE("cd")
sub()
FUNCTION sub
PRIVATE x1 := 1, x2 := 2, y1 := 3
RELEASE ALL EXCEPT x*
? TYPE("x1"), TYPE("x2"), TYPE("y1")
RELEASE ALL
? TYPE("x1"), TYPE("cd")
RETURN NIL)", "U U N\nN N U\nU N\n"},
    {"low_level_files", R"(h := FCREATE("OUT.TXT")
? FWRITE(h, "hello" + CHR(13) + CHR(10) + "world"), FCLOSE(h)
? FILE("OUT.TXT"), FILE("NONE.TXT"), FILE("*.TXT"), FILE("*.DBF")
h := FOPEN("OUT.TXT")
buf := SPACE(5)
? FREAD(h, @buf, 5), buf, FSEEK(h, 0, 2)
FSEEK(h, 7, 0)
? FREADSTR(h, 9), FCLOSE(h)
? FOPEN("NONE.TXT"), FERROR(), FWRITE(99, "x"), FERROR()
? MEMOREAD("OUT.TXT") == "hello" + CHR(13) + CHR(10) + "world", MEMOWRIT("M.TXT", "abc"), MEMOREAD("M.TXT")
? FRENAME("M.TXT", "N.TXT"), FILE("M.TXT"), FILE("N.TXT")
? FERASE("OUT.TXT"), FILE("OUT.TXT"), FERASE("OUT.TXT"))",
     "        12 .T.\n.T. .F. .T. .F.\n         5 hello         12\nworld .T.\n"
     "        -1          2          0          6\n.T. .T. abc\n         0 .F. .T.\n         0 .F.         -1\n"},
    {"directory_lists_name_size_date", R"(* MEMOWRIT ends the file with its end-of-file byte.
MEMOWRIT("B.TXT", "12345")
MEMOWRIT("A.TXT", "1")
a := DIRECTORY("*.TXT")
ASORT(a, , , {|x, y| x[1] < y[1]})
? LEN(a), a[1][1], a[1][2], a[2][1], a[2][2], VALTYPE(a[1][3]), LEN(DIRECTORY("*.NONE")))",
     "         2 A.TXT          2 B.TXT          6 D          0\n"},
    {"run_and_bang_run_the_shell_with_macros", R"(RUN echo ran > RAN.TXT
! printf "bang %s" $((6*7)) > BANG.TXT
cmd := "printf macro > MAC.TXT"
RUN &cmd
? MEMOREAD("RAN.TXT") + MEMOREAD("BANG.TXT"), MEMOREAD("MAC.TXT"))", "ran\nbang 42 macro\n"},
    {"run_macro_of_a_local", R"(LOCAL cmd := "printf local > L.TXT"
RUN &cmd
? MEMOREAD("L.TXT"))", "local\n"},
    {"set_procedure_to_finds_its_procedures", R"(MEMOWRIT("LIB.PRG", "PROCEDURE greet" + CHR(10) + "PARAMETERS who" + CHR(10) + "? 'hello', who")
SET PROCEDURE TO LIB
DO greet WITH "you")", "hello you\n"},
    {"a_changed_procedure_file_is_read_again_an_unchanged_one_kept", R"(MEMOWRIT("LIB.PRG", "STATIC n := 0" + CHR(10) + "FUNCTION count" + CHR(10) + "n++" + CHR(10) + "RETURN n")
SET PROCEDURE TO LIB
? count(), count()
SET PROCEDURE TO LIB
? count()
MEMOWRIT("LIB.PRG", "FUNCTION count" + CHR(10) + "RETURN 100")
SET PROCEDURE TO LIB
? count())", "         1          2\n         3\n       100\n"},
    {"utf8_source_runs_and_prints_its_text", "* Grüße\n? \"Grüße ½ ╔═╗\", LEN(\"ü\")",
     "Grüße ½ ╔═╗          1\n"},
    {"a_character_without_a_code_page_form_stops_the_run", "? 1\n? \"5 €\"", "", 2,
     "velkan: cannot read MAIN.PRG: line 2, column 6: '€' has no code page 437 form; replace it, or keep the file "
     "in CP437"},
    {"list_memory_shows_scope_type_and_value_and_the_count", R"(LOCAL not_shown := 1
PUBLIC g, t
g := "public"
t := REPLICATE("x", 70)
PRIVATE n := 42, d := CTOD("12/25/87"), a := {1, 2}, b := {|| 1}, u, flag := .T.
sub()
LIST MEMORY TO FILE MEM
? MEMOREAD("MEM.TXT") == "", LEN(MEMOREAD("MEM.TXT")) > 0
PROCEDURE sub
PRIVATE g := 1.5, averyveryverylongname := {1}
LIST MEMORY)",
     "G          Pub  C  \"public\" (hidden)\n"
     "T          Pub  C  \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\"\n"
     "N          Priv N  42\n"
     "D          Priv D  12/25/87\n"
     "A          Priv A  {...} 2 elements\n"
     "B          Priv B  {||...}\n"
     "U          Priv U  NIL\n"
     "FLAG       Priv L  .T.\n"
     "G          Priv N  1.5\n"
     "AVERYVERYV Priv A  {...} 1 element\n"
     "10 variables defined\n"
     ".F. .T.\n"},
    {"set_century_exact_and_default", R"(d := CTOD("03/15/2024")
SET CENTURY ON
? DTOC(d), "abc" = "ab"
SET CENTURY OFF
SET EXACT ON
? DTOC(d), "abc" = "ab"
RUN mkdir SUB
RUN printf x > SUB/IN.TXT
SET DEFAULT TO SUB
? FILE("IN.TXT")
SET DEFAULT TO
? FILE("IN.TXT")
SET SAFETY OFF
SET TALK OFF
SET TYPEAHEAD TO 20)", "03/15/2024 .T.\n03/15/24 .F.\n.T.\n.F.\n"},
};
// The RUN rows need a POSIX shell, with printf, mkdir and $((6*7)). The text "hello", a line end
// and "world" is 12 bytes long, which is what FSEEK to the end returns, and "world" starts at
// offset 7. MEMOWRIT's extra byte makes "12345" a file of 6. Setting an unchanged procedure file
// again keeps its STATIC, so count() goes on to 3; the rewritten file gives 100. LIST MEMORY
// leaves out LOCALs, cuts names to ten characters and marks a PUBLIC covered by a PRIVATE as
// hidden, yet counts it.
INSTANTIATE_TEST_SUITE_P(Files, Programs, ::testing::ValuesIn(kFiles), case_name);

// The settings that change how values are shown and read.
const ProgramCase kSettings[] = {
    {"fixed_shows_the_decimals_of_set_decimals", R"(SET DECIMALS TO 4
? 1/3, 2.5, 10
SET FIXED ON
? 1/3, 2.5, 10, 10/4
SET DECIMALS TO 0
? 1/3, 2.5
SET FIXED OFF
? 1/3)",
     "         0.3333        2.5         10\n         0.3333     2.5000    10.0000          2.5000\n"
     "         0          3\n         0\n"},
    {"set_date_writes_and_reads_every_date_in_its_form", R"(d := CTOD("12/25/1987")
SET DATE BRITISH
? d, DTOC(d), DTOS(CTOD("5/6/87")), TRANSFORM(d, "@E"), TRANSFORM(d, "")
SET CENTURY ON
? d, CTOD("25/12/87") == d
SET DATE TO ANSI
? d
SET DATE GERMAN
SET CENTURY OFF
? d, CTOD("25.12.87") == d, EMPTY(CTOD("12/25/87"))
f := "japan"
SET DATE &f
? d
SET DATE (UPPER("usa"))
? d
SET DATE AMERICAN
? d
DBCREATE("T", {{"D", "D", 8, 0}})
USE T
APPEND BLANK
REPLACE T->D WITH CTOD("12/25/87")
SET DATE ITALIAN
LIST D OFF)",
     "25/12/87 25/12/87 19870605 25/12/87 25/12/87\n25/12/1987 .T.\n1987.12.25\n"
     "25.12.87 .T. .T.\n87/12/25\n12-25-87\n12/25/87\n25-12-87\n"},
    {"set_date_format_sets_its_pattern_and_the_century", R"(d := CTOD("12/25/1987")
SET DATE FORMAT TO "yyyy-mm-dd"
? d, DTOC(CTOD("2024-02-29"))
SET CENTURY OFF
? d
SET DATE FORMAT "dd:mm:yy"
? d, CTOD("")
SET DATE FORMAT "dd/mm")",
     "1987-12-25 2024-02-29\n87-12-25\n25:12:87   :  :  \n", 1, "MAIN.PRG:8: invalid date format dd/mm (SET DATE) in MAIN"},
    {"set_epoch_places_two_digit_years", R"(? YEAR(CTOD("01/01/49"))
SET EPOCH TO 1950
? YEAR(CTOD("01/01/49")), YEAR(CTOD("01/01/50")), YEAR(CTOD("01/01/1949"))
SET EPOCH TO
? YEAR(CTOD("01/01/49")))",
     "      1949\n      2049       1950       1949\n      1949\n"},
    {"an_unknown_date_form_is_a_run_time_error", R"(f := "SWEDISH"
? "before"
SET DATE &f
? "never")",
     "before\n", 1, "MAIN.PRG:3: unknown date form SWEDISH (SET DATE) in MAIN"},
    {"set_function_reads_and_changes_settings_by_number", R"(? SET(1), SET(3), SET(4), SET(5), SET(7) == "", SET(99), SET("x"), SET(13)
? SET(1, .T.), SET(1), "abc" = "ab"
SET(1, "off")
? SET(1), SET(1, NIL), SET(1)
? SET(2, .T.), SET(3, 4), 1/3
SET(2, .F.)
? SET(4, "dd.mm.yyyy"), DTOC(CTOD("25.12.1987")), SET(5, 1950), YEAR(CTOD("01.01.49"))
SET DATE BRITISH
SET EPOCH TO 1900
? SET(4), SET(5)
SET PATH TO LIB;OLD
? SET(6), SET(16, 0), SET(16), SETCURSOR(), SET(20, "PRINTER"), SET(20)
SET(20, "screen")
? SET(20), SET(34, "[]"), SET(34), SET(14, 30), SET(14), SET(25), SET(36, 23), SET(36))",
     ".F.          2 mm/dd/yy       1900 .T. NIL NIL NIL\n.F. .T. .F.\n.F. .F. .F.\n.F.          2.0000          0.3333\n"
     "mm/dd/yy 25.12.1987       1900       2049\ndd/mm/yyyy       1900\n"
     "LIB;OLD          1          0          0 SCREEN PRINTER\nSCREEN :: []         15         30          0          0         23\n"},
    {"set_function_refuses_a_value_that_does_not_fit", R"(? SET(1, "maybe")
? "never")", "", 1, "MAIN.PRG:1: argument error (SET) in MAIN"},
    {"set_function_refuses_an_unreadable_date_pattern", R"(? SET(4, "dd/mm"))", "", 1,
     "MAIN.PRG:1: argument error (SET) in MAIN"},
};
// SET DECIMALS changes quotients at once but reaches 2.5 and 10 just while FIXED is on; with 0
// decimals 2.5 is shown as 3. The epoch is the first year two digits can mean: from 1950, "50" is
// 1950 and "49" is 2049, while a four-digit year is kept. A pattern with yyyy also switches the
// century on, and it stays on when SET DATE BRITISH follows. SET(n, value) returns the old
// setting, so a second SET(n) in the same ? already shows the new one.
INSTANTIATE_TEST_SUITE_P(Settings, Programs, ::testing::ValuesIn(kSettings), case_name);

// What was printed before the error stays in the output, and nothing after it may appear; the
// "never" lines check that. The number in the message is the line being run and the name after
// "in" is the routine it belongs to, so adding a line to a program shifts its expected message.
const ProgramCase kErrors[] = {
    {"runtime_error_names_file_and_line", "? \"a\"\nx := 1 + \"b\"\n? \"never\"", "a\n", 1,
     "MAIN.PRG:2: type mismatch (1 + \"b\") in MAIN"},
    {"undefined_variable", "? nothere", "", 1, "MAIN.PRG:1: undefined identifier nothere in MAIN"},
    {"error_in_a_procedure", "f()\nFUNCTION f\n  LOCAL a := {}\n  RETURN a[2]", "", 1,
     "MAIN.PRG:4: subscript range ({...}[2]) in F"},
    // The message shows the operands the program gave, and a table's file.
    {"error_operands_as_written", "x := 2.5\n? CTOD(\"01/02/90\") < x", "", 1,
     "MAIN.PRG:2: type mismatch (01/02/90 < 2.5) in MAIN"},
    {"open_error_names_the_table", "USE NOSUCH", "", 1, "MAIN.PRG:1: open error (USE) NOSUCH.DBF in MAIN"},
};
// Operands appear without the padding ? would give them: 2.5 and 01/02/90 in "01/02/90 < 2.5". An
// array is shortened to {...} with the subscript after it. USE NOSUCH is reported as NOSUCH.DBF,
// the name with the extension that was added for the table.
INSTANTIATE_TEST_SUITE_P(Errors, Programs, ::testing::ValuesIn(kErrors),
                         case_name);

TEST(ProgramErrors, SyntaxErrorsAreAllFoundAndNothingRuns) {
    // The first line is correct and would print "runs", so empty output shows that the file is
    // checked as a whole before a statement is run. The mistakes are on separate lines to show
    // that checking goes on after the first one.
    ProgramRun run = run_source("? \"runs\"\nIF x\nx := (1 +\n? 1 +* 2\nENDDO");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.result.status, 1);
    std::vector<std::string> shown;
    for (const lang::Diagnostic& d : run.result.errors) shown.push_back(lang::format_diagnostic(d));
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "MAIN.PRG:3:10: error: expected a value",
                         "MAIN.PRG:4:6: error: expected a value",
                         "MAIN.PRG:5:1: error: ENDDO without DO WHILE",
                         "MAIN.PRG:2:1: error: IF without ENDIF",
                     }));
}

TEST(ProgramErrors, AnUnknownDateFormIsFoundBeforeTheRun) {
    ProgramRun run = run_source("? \"runs\"\nSET DATE SWEDISH \nSET DATE TO BRITISH\nSET DATE FORMAT");
    EXPECT_EQ(run.out, "");
    std::vector<std::string> shown;
    for (const lang::Diagnostic& d : run.result.errors) shown.push_back(lang::format_diagnostic(d));
    // Column 10 is where SWEDISH starts, after the nine characters of "SET DATE ". SET DATE FORMAT
    // is fifteen characters long, so the pattern it lacks is reported at column 16.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "MAIN.PRG:2:10: error: expected AMERICAN, ANSI, BRITISH, FRENCH, GERMAN, ITALIAN, JAPAN or USA",
                         "MAIN.PRG:4:16: error: expected a value",
                     }));
}

TEST(ProgramArguments, ArriveAsCharacterParameters) {
    // The second list holds the program's arguments, which PARAMETERS of the main program receives
    // in order. Joining them with + into "xy" shows they are texts, and PCOUNT() counts them as in
    // a call.
    ProgramRun run = run_files({{"MAIN.PRG", "PARAMETERS a, b\n? a + b, PCOUNT()"}}, {"x", "y"});
    EXPECT_EQ(run.out, "xy          2\n");
}

// Evaluating an argument loads another file (its procedures are defined
// then), and one of them takes its arguments by PARAMETERS: the call
// still reaches the function it names, with every argument.
TEST(ProgramFiles, ProceduresDefinedWhileArgumentsAreEvaluated) {
    // The turns differ on purpose. In the first, IIF leaves other(3) alone, so twice(1) prints 2
    // with OTHER.PRG not yet needed. In the second, other(3) has to be found in OTHER.PRG while
    // the call of twice is half prepared; it returns 13 and twice must still get it, giving 26.
    // both lives in that same file under a name no file has, so the call after the loop relies on
    // the load having happened.
    ProgramRun run = run_files({{"MAIN.PRG", "FOR i := 1 TO 2\n  ? twice(IIF(i == 1, 1, other(3)))\nNEXT\n"
                                             "? both(4, 5)\nFUNCTION twice(n)\nRETURN n * 2"},
                                {"OTHER.PRG", "FUNCTION other(k)\nRETURN k + 10\n"
                                              "FUNCTION both\nPARAMETERS a, b\nRETURN a + b"}});
    EXPECT_EQ(run.out, "         2\n        26\n         9\n");
    EXPECT_EQ(run.result.message, "");
}

TEST(ProgramFiles, DoFindsAProgramOfTheDirectory) {
    // The order of the two lines matters: done is a function inside REPORT.PRG and no file bears
    // its name, so it can be called just after DO report has loaded that file. The lower-case name
    // in DO must find the upper-case file.
    ProgramRun run = run_files({{"MAIN.PRG", "DO report WITH 2\n? done()"},
                                {"REPORT.PRG", "PARAMETERS n\n? \"report\", n\nFUNCTION done\nRETURN \"ok\""}});
    EXPECT_EQ(run.out, "report          2\nok\n");
    // An empty message shows that the run ended without an error, which matching output alone
    // would not prove, since an error after the last line leaves the printed text as it is.
    EXPECT_EQ(run.result.message, "");
}

}  // namespace
}  // namespace vk::test
