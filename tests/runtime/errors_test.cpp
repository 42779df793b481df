/*
 * Checks how failing work is handed to handler procedures, which the run time finds by name, and
 * how their answers steer what follows. A handler gets the procedure name, the line, a description
 * and then details of the failure. What it returns can stand for the failed result or ask for a
 * retry, and a BreakSignal thrown in it abandons the work up to the nearest begin_sequence. With
 * no handler, evaluation ends in a QuitSignal. Handlers must be defined before the text that fails
 * is evaluated.
 */
#include "core/errors.h"

#include <gtest/gtest.h>

#include "expr/expr.h"
#include "core/runtime.h"
#include "support/test_support.h"
#include "tables/workarea.h"

namespace vk {
namespace {

class ErrorsTest : public ::testing::Test {
protected:
    test::TestRuntime t;
    // Each call's arguments are copied here, so tests can inspect them after the handler has
    // returned.
    std::vector<Args> calls;

    // A handler like the workbench's: zero divide answers 0, or the left
    // operand for a modulus; a type mismatch answers a substitute text.
    void register_expr_handler() {
        t.rt().procs().define("EXPR_ERROR", [this](Args& a) -> Value {
            calls.push_back(a);
            const std::string& info = arg(a, 2).text();
            // rfind with position 0 only matches at the start, so this is a prefix test. For "10 %
            // 0" the operation is "_1 % _2", and the answer is argument 4, the left operand 10;
            // for "10/0" it is 0.
            if (info.rfind("zero divide", 0) == 0)
                return arg(a, 3).text().find('%') != std::string::npos ? arg(a, 4) : Value(0);
            return Value("substitute");
        });
    }
};

TEST_F(ErrorsTest, ZeroDivideYieldsWhatTheHandlerReturns) {
    register_expr_handler();
    EXPECT_EQ(evaluate_text(t.rt(), "10/0").num(), 0);
    EXPECT_EQ(evaluate_text(t.rt(), "10 % 0").num(), 10);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(arg(calls[0], 2).text(), "zero divide");
    EXPECT_EQ(arg(calls[0], 3).text(), "_1 / _2");
    EXPECT_EQ(arg(calls[1], 3).text(), "_1 % _2");
    EXPECT_EQ(arg(calls[1], 4).num(), 10);
    EXPECT_EQ(arg(calls[1], 5).num(), 0);
}

TEST_F(ErrorsTest, TypeMismatchPassesItsOperands) {
    register_expr_handler();
    EXPECT_EQ(evaluate_text(t.rt(), "'abc' + 1").text(), "substitute");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(arg(calls[0], 2).text(), "type mismatch");
    EXPECT_EQ(arg(calls[0], 3).text(), "_1 + _2");
    // The operands arrive as values with their own types, here text and number, in the order they
    // were written.
    EXPECT_EQ(arg(calls[0], 4).letter(), 'C');
    EXPECT_EQ(arg(calls[0], 5).letter(), 'N');
}

TEST_F(ErrorsTest, HandlerGetsProcedureNameAndLine) {
    register_expr_handler();
    {
        // The name is given in lower case and reported as "EDPRG". The failing text has to run
        // while this frame is alive for the handler to see the name.
        ProcFrame f(t.rt(), "edprg");
        t.rt().set_line(42);
        evaluate_text(t.rt(), "1/0");
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(arg(calls[0], 0).text(), "EDPRG");
    EXPECT_EQ(arg(calls[0], 1).num(), 42);
}

// Errors raised deep in the run time (a table that is not there, a bad
// filter) carry the line of the program being run, and 0 when none runs:
// never a line of the run time's own source.
TEST_F(ErrorsTest, LineIsTheProgramLineOrZero) {
    std::vector<int> lines;
    // One lambda serves all three handlers, so `lines` gathers a single entry per failure
    // whichever handler was called. Answering false lets the work go on, so three failures fit in
    // one pass.
    for (const char* h : {"OPEN_ERROR", "EXPR_ERROR", "DB_ERROR"})
        t.rt().procs().define(h, [&](Args& a) -> Value {
            lines.push_back(static_cast<int>(arg(a, 1).num()));
            return Value(false);
        });
    test::TempDir dir;
    // The default directory is a fresh temporary one, so no table MISSING can be found there.
    t.rt().settings().default_dir = dir.path();
    for (int program_line : {0, 17}) {
        lines.clear();
        t.rt().set_line(program_line);
        t.rt().areas().use("MISSING");
        t.rt().areas().seek(Value("x"));
        evaluate_text(t.rt(), "1/0");
        EXPECT_EQ(lines, (std::vector<int>{program_line, program_line, program_line})) << "program line " << program_line;
    }
}

TEST_F(ErrorsTest, UndefinedIdentifierRetriesWhenTheHandlerSaysSo) {
    int asked = 0;
    t.rt().procs().define("UNDEF_ERRO", [&](Args& a) -> Value {
        ++asked;
        EXPECT_EQ(arg(a, 2).text(), "undefined identifier");
        EXPECT_EQ(arg(a, 4).text(), "XYZ");
        // Returning true without defining the name would send the retry into the same error again;
        // `asked` staying at 1 shows the second lookup succeeded.
        t.rt().vars().declare_public("XYZ");  // made defined, so the retry finds it
        t.rt().vars().assign("XYZ", Value(5));
        return Value(true);
    });
    EXPECT_EQ(evaluate_text(t.rt(), "XYZ + 1").num(), 6);
    EXPECT_EQ(asked, 1);
}

TEST_F(ErrorsTest, UndefinedIdentifierAnsweredFalseEndsTheProgram) {
    t.rt().procs().define("UNDEF_ERRO", [](Args&) -> Value { return Value(false); });
    try {
        evaluate_text(t.rt(), "XYZ");
        FAIL() << "the program should have ended";
    } catch (const QuitSignal& q) {
        EXPECT_EQ(q.status, 1);
    }
}

TEST_F(ErrorsTest, NoHandlerEndsInOrderWithTheErrorDescribed) {
    try {
        evaluate_text(t.rt(), "'a' * 2");
        FAIL() << "the program should have ended";
    } catch (const QuitSignal& q) {
        EXPECT_EQ(q.status, 1);
        EXPECT_NE(q.message.find("type mismatch"), std::string::npos);
    }
}

TEST_F(ErrorsTest, BreakContinuesAfterTheInnermostSequence) {
    std::vector<std::string> trace;
    bool outer = begin_sequence([&] {
        bool inner = begin_sequence([&] {
            trace.push_back("inner");
            // Only the inner begin_sequence takes the signal and returns false. The outer block
            // runs on to its end, so its own call returns true.
            throw BreakSignal{};
        });
        trace.push_back(inner ? "inner completed" : "after inner");
    });
    EXPECT_TRUE(outer);
    EXPECT_EQ(trace, (std::vector<std::string>{"inner", "after inner"}));
}

TEST_F(ErrorsTest, AHandlerThatBreaksLeavesTheFailingWork) {
    // The signal passes out through evaluate_text, so the statement after that call is not reached
    // and `finished` stays false.
    t.rt().procs().define("EXPR_ERROR", [](Args&) -> Value { throw BreakSignal{}; });
    bool finished = false;
    bool completed = begin_sequence([&] {
        evaluate_text(t.rt(), "'a' + 1");
        finished = true;
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(finished);
}

}  // namespace
}  // namespace vk
