// What --check and Alt-K report beyond syntax errors, each where the user
// looks, and nothing for the programs VELKAN ships (data/HLP.PRG is the
// help text, not a program).
#include <gtest/gtest.h>

#include <filesystem>

#include "lang/run.h"
#include "support/test_support.h"

namespace vk::test {
namespace {

// The diagnostics of a text as "LINE:COL: error: message", messages cut to
// the length the case gives, so a case names what matters of each.
std::vector<std::string> found(TestRuntime& t, const std::string& source, const std::vector<std::string>& expected) {
    std::vector<std::string> out;
    std::size_t i = 0;
    for (const lang::Diagnostic& d : lang::check_edited_text(t.rt(), source, "/nowhere/MAIN.PRG")) {
        // The path and its colon are dropped, so what remains starts at the line number, as in
        // 4:1: error.
        std::string s = lang::format_diagnostic(d).substr(std::string("/nowhere/MAIN.PRG:").size());
        // Only longer text is cut: a message shorter than its expectation still differs, and
        // diagnostics beyond the expected ones stay whole, so the failed comparison shows them in
        // full.
        if (i < expected.size() && s.size() > expected[i].size()) s.resize(expected[i].size());
        out.push_back(s);
        ++i;
    }
    return out;
}

// The diagnostics are listed in the order they are reported, and an entry may be just the
// beginning of its message. Lines and columns count from 1.
struct Case {
    const char* what;
    const char* source;
    std::vector<std::string> diagnostics;
};

TEST(Check, FindsWhatTheLanguageRefuses) {
    const Case cases[] = {
        {"declarations after an executable statement: declare at",
         "FUNCTION Main()\n"
         "LOCAL a := 1\n"
         "? a\n"
         "LOCAL b := 2\n"
         "IF b > 1\n"
         "   STATIC c := 3\n"
         "ENDIF\n"
         "MEMVAR d\n"
         "FIELD e\n"
         "RETURN b + c\n",
         {"4:1: error: LOCAL after an executable statement: declare at", "6:4: error: STATIC after an executable statement: declare at",
          "8:1: error: MEMVAR after an executable statement: declare at", "9:1: error: FIELD after an executable statement: declare at"}},
        {"EXIT and LOOP outside a loop",
         "PROCEDURE Main\n"
         "EXIT\n"
         "DO WHILE .T.\n"
         "   IF .T.\n"
         "      EXIT\n"
         "   ENDIF\n"
         "   BEGIN SEQUENCE\n"
         "      LOOP\n"
         "   END\n"
         "ENDDO\n"
         "IF .T.\n"
         "   LOOP\n"
         "ENDIF\n",
         {"2:1: error: EXIT outside a loop", "12:4: error: LOOP outside a loop"}},
        {"a routine defined twice, and a third time: one error at each later one",
         "PROCEDURE Main\n"
         "RETURN\n"
         "PROC main\n"
         "RETURN\n"
         "PROCEDURE MAIN\n",
         {"3:1: error: procedure MAIN is defined twice", "5:1: error: procedure MAIN is defined twice"}},
        {"a field passed by reference",
         "FUNCTION Main()\n"
         "FIELD name\n"
         "LOCAL x := 1\n"
         "Pass(@name, @x)\n"
         "Pass(@CUST->AGE, @M->x)\n"
         "RETURN x\n"
         "FUNCTION Pass(a, b)\n"
         "RETURN a\n",
         {"4:6: error: @name: a field is not passed by reference", "5:6: error: @CUST->…: a field is not passed"}},
        {"a line that begins with a literal or a bracket",
         "123\n"
         "[a] := 1\n"
         "{1}\n",
         {"1:1: error: unexpected `123`", "2:1: error: unexpected `[a]`", "3:1: error: unexpected `{`"}},
    };
    TestRuntime t;
    for (const Case& c : cases) EXPECT_EQ(found(t, c.source, c.diagnostics), c.diagnostics) << c.what;
}

// These use the same form as the errors above, with warning in place of error, and the column
// points at the call, name or statement concerned: in the third line of the first case LEFT starts
// at column 15, after the UPPER call.
TEST(Check, WarnsOfWhatRunsButIsLikelyAMistake) {
    // Silence is tested as well. In Other, n appears only inside the text that &c expands, so it
    // is not reported. After a RETURN only the first dead statement is named, and RETURN 2 is not,
    // since BREAK leaves just its own sequence. In the #command case the warning stands at 3:6,
    // where LEFT is written in the SHOW line, not where the rule is defined, and n counts as used.
    const Case cases[] = {
        {"built-ins given more arguments than they take, or a literal of the wrong type",
         "? SUBSTR(\"abc\", 1, 2, 3)\n"
         "? LEN(5)\n"
         "? UPPER(\"a\"), LEFT(\"abc\", \"1\"), STR(1.5, 4, 1)\n",
         {"1:3: warning: SUBSTR() takes at most 3 arguments, not 4",
          "2:3: warning: LEN() argument 1 (text or array) takes CA, not a number",
          "3:15: warning: LEFT() argument 2 (count) takes N, not a text"}},
        {"LOCALs and STATICs never used; a macro may use any",
         "FUNCTION Main()\n"
         "LOCAL used := 1, unused\n"
         "STATIC s\n"
         "RETURN used\n"
         "FUNCTION Other()\n"
         "LOCAL n := 5, c := \"n * 2\"\n"
         "RETURN &c\n",
         {"2:18: warning: LOCAL unused is never used", "3:8: warning: STATIC s is never used"}},
        {"statements after RETURN, QUIT or BREAK in the same block",
         "FUNCTION Main()\n"
         "IF .T.\n"
         "   RETURN 1\n"
         "   ? \"never\"\n"
         "   ? \"told once\"\n"
         "ENDIF\n"
         "BEGIN SEQUENCE\n"
         "   BREAK\n"
         "   ? \"never\"\n"
         "END\n"
         "RETURN 2\n",
         {"4:4: warning: never run: RETURN above it", "9:4: warning: never run: BREAK above it"}},
        {"a routine that hides a built-in",
         "? Upper(1)\n"
         "FUNCTION Upper(x)\n"
         "RETURN x\n",
         {"2:1: warning: FUNCTION UPPER hides the built-in function UPPER()"}},
        {"a call nothing defines",
         "? Nowhere(1)\n",
         {"1:3: warning: no procedure or function NOWHERE is defined"}},
        {"in a #command's use, what is said of an argument points at it, and its names are used",
         "#command SHOW <x> => ? <x>\n"
         "LOCAL n := 1, unused\n"
         "SHOW LEFT(\"a\", n, 2)\n",
         {"2:15: warning: LOCAL unused is never used", "3:6: warning: LEFT() takes at most 2 arguments"}},
    };
    TestRuntime t;
    for (const Case& c : cases) EXPECT_EQ(found(t, c.source, c.diagnostics), c.diagnostics) << c.what;
}

// Blocks, brackets and chains nested past any program's need are refused
// with one error, and nothing runs out of stack.
TEST(Check, NestingPastTheBoundIsAnErrorNotACrash) {
    // Each text nests in a different way: blocks, parentheses, a sum, a prefix operator and macro
    // calls. The sum has no brackets at all, but a left-associative chain of 60000 additions is as
    // deep as it is long when held as a tree.
    std::string ifs, parens = "x := ", chain = "x := 1", nots = "x := ", defines = "#define F(a) a\nx := ";
    for (int i = 0; i < 300; ++i) ifs += "IF .T.\n";
    for (int i = 0; i < 300; ++i) ifs += "ENDIF\n";
    for (int i = 0; i < 60000; ++i) parens += "(";
    parens += "1" + std::string(60000, ')') + "\n";
    for (int i = 0; i < 60000; ++i) chain += " + 1";
    for (int i = 0; i < 60000; ++i) nots += ".NOT. ";
    nots += ".T.\n";
    // F gives back its argument, so the depth lies in the macro calls themselves and is met while
    // they are expanded.
    for (int i = 0; i < 60000; ++i) defines += "F(";
    defines += "1" + std::string(60000, ')') + "\n";
    TestRuntime t;
    for (const std::string* source : {&ifs, &parens, &chain, &nots, &defines}) {
        std::vector<lang::Diagnostic> d = lang::check_edited_text(t.rt(), *source, "/nowhere/MAIN.PRG");
        // Stops here if nothing was reported, because front() and back() need an element.
        ASSERT_FALSE(d.empty()) << source->substr(0, 40);
        EXPECT_NE(d.front().message.find("nesting too deep"), std::string::npos) << d.front().message;
        // The nesting error has to come first; at most two more diagnostics may follow it, so a
        // refused text cannot bury the user under one message for each level.
        EXPECT_LE(d.size(), 3u) << d.back().message;
    }
}

TEST(Check, TheShippedProgramsGiveNoDiagnostic) {
    namespace fs = std::filesystem;
    // VELKAN_SOURCE_DIR comes from the build, so the test does not depend on the directory it is
    // started in.
    const fs::path root = VELKAN_SOURCE_DIR;
    std::vector<std::vector<std::string>> groups;  // the files of one directory are checked together
    for (const char* dir : {"examples", "examples/addrbook", "bench/lang"}) {
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(root / dir))
            if (e.path().extension() == ".PRG" || e.path().extension() == ".prg") files.push_back(e.path().string());
        // A directory iterator gives its entries in no fixed order; sorting makes the order of
        // checking the same on each machine.
        std::sort(files.begin(), files.end());
        if (!files.empty()) groups.push_back(files);
    }
    // Directories without a program add no group, so three groups means that each of the three
    // listed directories had at least one. Without this an emptied or moved directory would pass
    // unnoticed.
    ASSERT_GE(groups.size(), 3u);
    TestRuntime t;
    for (const auto& files : groups) {
        // The programs handed back, one a file in their order, as --check keeps them to the end.
        std::vector<std::shared_ptr<lang::Program>> parsed;
        // A clean group never enters the loop body; otherwise each diagnostic becomes a failure of
        // its own, and the remaining ones are still shown.
        for (const lang::Diagnostic& d : lang::check_files(t.rt(), files, nullptr, &parsed))
            ADD_FAILURE() << lang::format_diagnostic(d);
        // Has to stop the test on a mismatch, since the next loop indexes parsed by the positions
        // in files.
        ASSERT_EQ(parsed.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(parsed[i]->path, files[i]);
    }
}

}  // namespace
}  // namespace vk::test
