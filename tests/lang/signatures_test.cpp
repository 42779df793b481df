// The built-in functions' argument table against the FUNCT reference it is
// written from, and the argument errors a program meets through it.
#include "runtime/signatures.h"

#include <gtest/gtest.h>

#include <set>

#include "data/reference_source.h"
#include "data/shipped_data.h"
#include "lang/interpreter.h"
#include "lang/not_available.h"
#include "lang_support.h"

namespace vk::test {
namespace {

// The arguments a syntax line shows, split at the commas outside brackets,
// braces and texts: "ALERT("<m>", {"<a>", "<b>"})" has two.
std::vector<std::string> syntax_arguments(const std::string& syntax) {
    // The first "(" and the last ")" bound the list, so parentheses inside an argument stay in it.
    // The line must have both.
    std::size_t open = syntax.find('('), close = syntax.rfind(')');
    std::string inside = syntax.substr(open + 1, close - open - 1);
    std::vector<std::string> out;
    // Without this return, "DATE()" would reach the last push_back and count as having one empty
    // argument.
    if (inside.empty()) return out;
    std::string part;
    int depth = 0;
    bool quoted = false;
    for (char c : inside) {
        // Quotes are tracked first, so a comma, brace or parenthesis inside a text neither splits
        // nor nests. In the ALERT example the comma between "<a>" and "<b>" is met at depth 1 and
        // stays in the second argument.
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '(' || c == '{')) ++depth;
        if (!quoted && (c == ')' || c == '}')) --depth;
        if (c == ',' && depth == 0 && !quoted) {
            out.push_back(part);
            part.clear();
            continue;
        }
        part += c;
    }
    // No comma follows the last argument, so it is added here. Blanks after the commas are kept;
    // placeholder_name skips past them.
    out.push_back(part);
    return out;
}

// "<text>", "\"<file>\"", "@<buffer>" and "<count>..." name their
// parameter; anything else ("0", "{...}") names none.
std::string placeholder_name(std::string a) {
    std::size_t lt = a.find('<'), gt = a.find('>');
    // An array in braces may show several names, and taking the first, "a" in {"<a>", "<b>"},
    // would name the wrong thing.
    if (lt == std::string::npos || gt == std::string::npos || a.find('{') != std::string::npos) return "";
    return a.substr(lt + 1, gt - lt - 1);
}

std::vector<velkan::RefEntry> reference_functions() {
    std::vector<velkan::RefEntry> out;
    // The parsed result lives until the loop ends, so its entries can be moved out instead of
    // copied.
    for (velkan::RefEntry& e : velkan::parse_ref(std::string(velkan::shipped::functions())).entries)
        if (e.code == "FUN") out.push_back(std::move(e));
    return out;
}

// Checks the table in both directions: each reference function has a signature that fits its
// syntax, and no signature is left without a reference entry.
TEST(Signatures, FollowTheReferenceSyntaxOfEveryFunction) {
    std::set<std::string> referenced;
    for (const velkan::RefEntry& e : reference_functions()) {
        const Signature* sig = builtin_signature(e.name);
        // An ASSERT, because the lines below read through the pointer.
        ASSERT_NE(sig, nullptr) << e.name << " has no signature";
        // Keeps the table's own spelling of the name, which is what the last loop looks up.
        referenced.insert(sig->name);
        std::vector<std::string> shown = syntax_arguments(e.syntax);
        // The syntax may show optional arguments or leave some out, so its count must lie between
        // the required and the full number of parameters.
        EXPECT_LE(sig->required(), shown.size()) << e.syntax;
        EXPECT_GE(sig->params.size(), shown.size()) << e.syntax;
        for (std::size_t i = 0; i < shown.size() && i < sig->params.size(); ++i) {
            std::string name = placeholder_name(shown[i]);
            if (!name.empty()) {
                EXPECT_EQ(sig->params[i].name, name) << e.syntax;
            }
        }
        // A syntax repeats its arguments either with "..." or with a part whose name ends in "
        // list".
        EXPECT_EQ(sig->variadic, e.syntax.find("...") != std::string::npos || e.syntax.find(" list>") != std::string::npos)
            << e.syntax;
    }
    for (const Signature& s : builtin_signatures()) EXPECT_TRUE(referenced.count(s.name)) << s.name << " is no reference function";
}

TEST(Signatures, NameEveryFunctionTheLanguageBuilds) {
    TestRuntime t;
    // The interpreter is built on the runtime before procs() is asked; the variable has no other
    // use here.
    lang::Interpreter in(t.rt());
    for (const Signature& s : builtin_signatures())
        EXPECT_TRUE(t.rt().procs().defined(s.name) || lang::unavailable_function(s.name)) << s.name;
}

TEST(Signatures, AnswerArityAndTypes) {
    const Signature* substr = builtin_signature("substr()");
    ASSERT_NE(substr, nullptr);
    // The text and the start are required and the count may be left out, hence 2 and 3.
    EXPECT_EQ(substr->required(), 2u);
    EXPECT_EQ(substr->most(), 3u);
    EXPECT_EQ(type_letters(substr->params[0].types), "C");
    EXPECT_TRUE(substr->accepts(0, 'M'));     // a memo is a text
    EXPECT_FALSE(substr->accepts(1, 'U'));    // the start must be given
    EXPECT_TRUE(substr->accepts(2, 'U'));     // NIL leaves the count out
    EXPECT_TRUE(substr->accepts(7, 'A'));     // beyond the last: ignored
    const Signature* array = builtin_signature("ARRAY");
    // ARRAY has no upper limit, so an index past its listed parameters is still checked for type,
    // unlike SUBSTR's index 7 above.
    EXPECT_EQ(array->most(), SIZE_MAX);
    EXPECT_FALSE(array->accepts(5, 'C'));      // every further dimension is a number
    EXPECT_EQ(type_letters(builtin_signature("LEN")->params[0].types), "CA");
    EXPECT_EQ(type_letters(builtin_signature("EMPTY")->params[0].types), "any");
    EXPECT_EQ(builtin_signature("NOSUCH"), nullptr);
}

// One program with the exact console output, exit status and message expected of it. The name
// becomes part of the test's name.
struct ErrorCase {
    const char* name;
    const char* source;
    const char* out;
    int status;
    const char* message;
};

class ArgumentErrors : public ::testing::TestWithParam<ErrorCase> {};

// The message shows the values passed, not the source text: CTOD(x) with x at 5 is reported as
// CTOD(5).
TEST_P(ArgumentErrors, AreRunTimeErrorsNamingTheFunction) {
    const ErrorCase& c = GetParam();
    ProgramRun run = run_source(c.source);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.result.status, c.status);
    EXPECT_EQ(run.result.message, c.message);
}

// An unhandled error ends the program with status 1. The last two cases handle it: BREAK passes
// the error to RECOVER, and what EXPR_ERROR returns stands in for the failed call, so "<x>" is
// printed.
const ErrorCase kArgumentErrors[] = {
    {"substr_of_a_number", "? SUBSTR(5, 1)", "", 1, "MAIN.PRG:1: argument error (SUBSTR(5, 1)) in MAIN"},
    {"len_of_a_number", "? LEN(5)", "", 1, "MAIN.PRG:1: argument error (LEN(5)) in MAIN"},
    {"val_of_a_number", "? VAL(5)", "", 1, "MAIN.PRG:1: argument error (VAL(5)) in MAIN"},
    {"upper_of_nil", "? UPPER(NIL)", "", 1, "MAIN.PRG:1: argument error (UPPER(NIL)) in MAIN"},
    {"left_without_its_count", "? LEFT(\"abc\")", "", 1, "MAIN.PRG:1: argument error (LEFT(\"abc\")) in MAIN"},
    {"ctod_of_a_number", "x := 5\n? CTOD(x)", "", 1, "MAIN.PRG:2: argument error (CTOD(5)) in MAIN"},
    {"optional_arguments_may_be_nil_or_left_out", "? SUBSTR(\"abc\", 2, NIL), STR(5, NIL), PADR(\"a\", 3) + \"|\"",
     "bc          5 a  |\n", 0, ""},
    {"errorblock_sees_it", R"(ERRORBLOCK({|e| BREAK(e)})
BEGIN SEQUENCE
  ? UPPER(1)
RECOVER USING e
  ? e[1], e[2], e[6]
END)",
     "argument error UPPER(_1) EXPR_ERROR\n", 0, ""},
    {"a_handler_gives_the_value", R"(? "<" + SUBSTR(5, 1) + ">"
PROCEDURE EXPR_ERROR
PARAMETERS proc, line, info, model, a1, a2
? info, model, a1, a2
RETURN "x")",
     "argument error SUBSTR(_1, _2)          5          1\n<x>\n", 0, ""},
};
// GoogleTest allows letters, digits and underscores in these names and needs them to be unique.
INSTANTIATE_TEST_SUITE_P(Functions, ArgumentErrors, ::testing::ValuesIn(kArgumentErrors),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace vk::test
