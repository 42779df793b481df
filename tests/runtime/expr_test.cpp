#include "expr/expr.h"

#include <gtest/gtest.h>

#include <map>

#include "formats/dates.h"
#include "core/errors.h"
#include "support/test_support.h"

namespace vk {
namespace {

// Two work areas' worth of fields: the current one and one under alias A.
class Fields : public FieldAccess {
public:
    // Keys are in upper case while the tests write names in lower case, so a name must have been
    // folded before it reaches these maps. Trailing blanks in the values matter, since + keeps
    // them.
    std::map<std::string, Value> current{{"COMAND", Value("CHR()               ")}, {"CODE", Value("FUN")},
                                         {"PRGNAME", Value("foo     ")}};
    std::map<std::string, Value> area_a{{"B", Value("in A")}};
    bool get_field(const std::string& k, Value& out) override { return find(current, k, out); }
    bool put_field(const std::string&, const Value&) override { return false; }
    bool get_alias_field(const std::string& alias, const std::string& k, Value& out) override {
        // Any alias other than "A" fails before the map is searched, and `out` is then left as it
        // was.
        return alias == "A" && find(area_a, k, out);
    }
    bool put_alias_field(const std::string&, const std::string&, const Value&) override { return false; }

private:
    // On a miss it returns false and does not touch `out`; the caller must go by the result, not
    // by the value.
    static bool find(std::map<std::string, Value>& m, const std::string& k, Value& out) {
        auto it = m.find(k);
        if (it == m.end()) return false;
        out = it->second;
        return true;
    }
};

class ExprTest : public ::testing::Test {
protected:
    test::TestRuntime t;
    Fields fields;
    // The run time is given a pointer, not a copy, so a test that changes `fields.current` changes
    // what the next evaluation reads.
    void SetUp() override { t.rt().vars().set_field_access(&fields); }
    Value eval(const char* text) { return evaluate_text(t.rt(), text); }
};

TEST_F(ExprTest, TheWorkbenchsExpressions) {
    EXPECT_EQ(eval("comand+code").text(), "CHR()               FUN");
    fields.current["CODE"] = Value("PRC");
    EXPECT_TRUE(eval("code='PRC'").logical());
    fields.current["CODE"] = Value("UDF");
    EXPECT_FALSE(eval("code='PRC'").logical());
    EXPECT_EQ(eval("UPPER(prgname)").text(), "FOO     ");
    EXPECT_EQ(eval("a->b").text(), "in A");
}

// Numbers far out of range are errors the handler answers, never a wrapped
// date or an attempt to take gigabytes.
TEST_F(ExprTest, DatesAndTextsBeyondTheirRangeAreErrors) {
    std::vector<std::string> raised;
    // Both handlers record the description and the operation or function, then break. The break
    // keeps an oversized request from needing a substitute result, and makes begin_sequence return
    // false for every case below.
    for (const char* handler : {kExprError, kMiscError})
        t.rt().procs().define(handler, [&](Args& a) -> Value {
            raised.push_back(arg(a, 2).text() + " " + arg(a, 3).text());
            throw BreakSignal{};
        });
    t.rt().vars().declare_public("D");
    t.rt().vars().assign("D", Value(date_from_civil(2024, 3, 7)));
    // The last case joins two texts of 9,000,000 characters. Each REPLICATE is accepted by itself
    // and only the sum of 18,000,000 overflows, so the error names "_1 + _2". Taking 3,000,000
    // days, over 8,000 years, from a date in 2024 falls before the first year.
    struct Case { const char* expression; const char* error; } cases[] = {
        {"D + 10000000000", "date out of range _1 + _2"},
        {"10000000000 + D", "date out of range _1 + _2"},
        {"D - 3000000", "date out of range _1 - _2"},
        {"SPACE(2000000000)", "string overflow SPACE"},
        {"SPACE(100000000)", "string overflow SPACE"},
        {"REPLICATE('ab', 100000000)", "string overflow REPLICATE"},
        {"PADR('x', 1000000000)", "string overflow PADR"},
        {"STR(1, 1000000000)", "string overflow STR"},
        {"REPLICATE('x', 9000000) + REPLICATE('x', 9000000)", "string overflow _1 + _2"},
    };
    for (const Case& c : cases) {
        raised.clear();
        EXPECT_FALSE(begin_sequence([&] { eval(c.expression); })) << c.expression;
        EXPECT_EQ(raised, std::vector<std::string>{c.error}) << c.expression;
    }
    // Ordinary values must still work after the failures: one day past 7 March 2024 is 8 March,
    // and 1000 blanks are well within the limit.
    EXPECT_EQ(eval("D + 1").date(), date_from_civil(2024, 3, 8));
    EXPECT_EQ(eval("LEN(SPACE(1000))").num(), 1000);
}

TEST_F(ExprTest, ParseOnceEvaluateMany) {
    // Parsing looks up no values. The fields are read at each eval, so the same parsed form gives
    // "USEFUN" and then "SKIPFUN" as COMAND changes.
    Expression e = Expression::parse("comand+code");
    ASSERT_TRUE(e.ok());
    fields.current["COMAND"] = Value("USE");
    EXPECT_EQ(e.eval(t.rt()).text(), "USEFUN");
    fields.current["COMAND"] = Value("SKIP");
    EXPECT_EQ(e.eval(t.rt()).text(), "SKIPFUN");
}

TEST_F(ExprTest, ACopySharesTheParsedFormAndOutlivesTheOriginal) {
    Expression copy;
    {
        Expression e = Expression::parse("comand+code");
        copy = e;
        // Equal root pointers show that copying shares the parsed tree instead of building a
        // second one. Moving hands the same tree on and leaves the source not ok.
        EXPECT_EQ(copy.root(), e.root());
        Expression moved = std::move(e);
        EXPECT_FALSE(e.ok());  // NOLINT(bugprone-use-after-move): a moved-from expression is empty
        EXPECT_EQ(moved.root(), copy.root());
    }
    // Both `e` and `moved` are gone by now, so the copy alone keeps the tree and its text alive.
    EXPECT_EQ(copy.text(), "comand+code");
    fields.current["COMAND"] = Value("GO");
    EXPECT_EQ(copy.eval(t.rt()).text(), "GOFUN");
}

TEST_F(ExprTest, OperatorsAndPrecedence) {
    struct Case { const char* text; double n; };
    // In "-2+5" the sign binds to the 2 before the addition, giving 3 and not -7. "7/2" gives 3.5,
    // so division does not cut to whole numbers.
    const Case numbers[] = {{"1+2*3", 7}, {"(1+2)*3", 9}, {"2**3**1", 8}, {"10%4", 2}, {"-2+5", 3},
                            {"7/2", 3.5}, {"LEN('abc')+1", 4}, {"VAL('12')*2", 24}};
    for (const Case& c : numbers) EXPECT_DOUBLE_EQ(eval(c.text).num(), c.n) << c.text;
    struct LCase { const char* text; bool v; };
    // With = the right operand sets how much is compared: 'FOOBAR' = 'FOO' holds, but the reverse
    // does not, while == wants the whole text equal. 'B' < 'a' follows character codes, 66 against
    // 97. In the last row the undefined name would end the program if it were evaluated.
    const LCase logicals[] = {
        {"'FOOBAR' = 'FOO'", true}, {"'FOO' = 'FOOBAR'", false}, {"'FOOBAR' == 'FOO'", false},
        {"'FOO' <> 'BAR'", true}, {"'FOO' # 'FOO'", false}, {"'FOO' != 'FOO'", false},
        {"'B' < 'a'", true}, {"3 >= 3", true}, {"'bc' $ 'abcd'", true},
        {".T. .AND. .F.", false}, {".F. .OR. .T.", true}, {".NOT. .F.", true}, {"!.T.", false},
        {"1 < 2 .AND. 'a' = 'a'", true}, {".T. .OR. undefinedname", true},  // short-circuit
    };
    for (const LCase& c : logicals) EXPECT_EQ(eval(c.text).logical(), c.v) << c.text;
}

TEST_F(ExprTest, LiteralsAndFunctions) {
    EXPECT_EQ(eval("[brackets]").text(), "brackets");
    EXPECT_EQ(eval("\"dq\" + 'sq'").text(), "dqsq");
    // Positions count from 1, so starting at 2 for three characters gives "bcd".
    EXPECT_EQ(eval("SUBSTR('abcdef', 2, 3)").text(), "bcd");
    // Without a width STR fills ten columns, right-aligned: six blanks and four digits.
    EXPECT_EQ(eval("STR(1234)").text(), "      1234");
    EXPECT_EQ(eval("ALLTRIM(STR(1234))").text(), "1234");
    EXPECT_EQ(eval("DTOS(CTOD('06/05/87'))").text(), "19870605");
    EXPECT_EQ(eval("IIF(1 > 2, 'y', 'n')").text(), "n");
    EXPECT_EQ(eval("TRIM('ab  ') + '|'").text(), "ab|");
    // Minus on texts moves the left operand's trailing blanks to the end of the result, so the
    // length stays the same as with +.
    EXPECT_EQ(eval("'ab  ' - 'cd'").text(), "abcd  ");
}

TEST_F(ExprTest, MemoryVariablesAndSubscripts) {
    t.rt().vars().declare_public("VAR");
    Value arr = Value::array(3);
    // The C++ side counts elements from 0 and the expression language from 1, so index 1 here is
    // VAR[2] below.
    arr.arr()[1] = Value("second");
    t.rt().vars().assign("VAR", arr);
    EXPECT_EQ(eval("VAR[2]").text(), "second");
    EXPECT_EQ(eval("m->VAR[2]").text(), "second");
    EXPECT_EQ(eval("LEN(VAR)").num(), 3);
}

TEST_F(ExprTest, TypeOfText) {
    t.rt().vars().declare_public("XPRGNAME");
    t.rt().vars().assign("XPRGNAME", Value("FOO"));
    t.rt().vars().declare_public("ARR");
    t.rt().vars().assign("ARR", Value::array(2));
    struct Case { const char* text; const char* type; };
    // "U" covers both an undefined name and text that parses but fails when evaluated, such as 'a'
    // + 1. "UE" means the text does not parse, which includes leftovers after a complete
    // expression, as in "a b". No handler is defined here, so a failure that got out would throw
    // QuitSignal.
    const Case cases[] = {
        {"XPRGNAME", "C"}, {"code", "C"}, {"1+1", "N"}, {"DATE()", "D"}, {".T.", "L"},
        {"ARR", "A"}, {"m->arr", "A"}, {"NOSUCHVAR", "U"}, {"'a' + 1", "U"},
        {"1 +", "UE"}, {"(", "UE"}, {"'open", "UE"}, {"a b", "UE"},
    };
    for (const Case& c : cases) EXPECT_EQ(type_of_text(t.rt(), c.text), c.type) << c.text;
    EXPECT_EQ(eval("TYPE('XPRGNAME')").text(), "C");
}

TEST_F(ExprTest, SyntaxErrorIsReportedNotCrashed) {
    // A syntax error does not throw at parsing; it is kept in the object, with its message, and
    // raised only when eval is called.
    Expression e = Expression::parse("comand +* code");
    EXPECT_FALSE(e.ok());
    EXPECT_FALSE(e.error().empty());
    // Without handlers the run time ends the program in order.
    EXPECT_THROW(e.eval(t.rt()), QuitSignal);
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// A handler that answers every type mismatch with the same wrong-typed
// value: the answer stands for the failed operation's result, asked once.
TEST(ExprMismatchAnswer, IsTheResultAskedOncePerFailingOperation) {
    test::TestRuntime t;
    int asked = 0;
    t.rt().procs().define("EXPR_ERROR", [&asked](Args&) -> Value {
        ++asked;
        return Value(std::string("answer"));
    });
    struct Case {
        const char* text;
        int asks;  // one for each operation that fails
    };
    // In "+ + 'x'" the inner sign fails on a text and is answered with another text, on which the
    // outer sign fails as well: two questions. IIF with a number as its condition is answered
    // once, and the answer replaces the whole call, so neither 'a' nor 'b' is chosen.
    for (Case c : {Case{"-.T.", 1}, Case{"+ + 'x'", 2}, Case{".NOT. 1", 1}, Case{"IIF(1, 'a', 'b')", 1},
                   Case{"EVAL(1)", 1}}) {
        asked = 0;
        Value v = evaluate_text(t.rt(), c.text);
        EXPECT_EQ(v.text(), "answer") << c.text;
        EXPECT_EQ(asked, c.asks) << c.text;
    }
}

}  // namespace
}  // namespace vk
