// The statement tree and the symbols a file is read into: what each node
// is, where it was written, and what a name at a place means.
#include <gtest/gtest.h>

#include "lang/interpreter.h"
#include "lang/symbols.h"

namespace vk::lang {
namespace {

// The tree as lines "LINE:COL KEYWORD [clauses]", a body's statements
// indented under their block.
void outline(const Body& body, int indent, std::vector<std::string>& out) {
    for (const StatementPtr& s : body) {
        std::string line = std::string(indent, ' ') + std::to_string(s->line) + ":" + std::to_string(s->col) + " " +
                           std::string(s->keyword.empty() ? "=" : s->keyword);
        s->for_each_clause([&](std::string_view name, const Expression&) { line += " " + std::string(name.empty() ? "expr" : name); });
        out.push_back(line);
        s->for_each_body([&](const Body& b) { outline(b, indent + 2, out); });
    }
}

std::vector<std::string> tree(const std::string& source) {
    auto prog = Interpreter::parse_file_text(source, "/nowhere/T.PRG");
    std::vector<std::string> out;
    for (const Diagnostic& d : prog->errors) out.push_back("error " + format_diagnostic(d));
    for (const auto& p : prog->procs) {
        out.push_back(p->implicit ? "(main)" : p->name);
        outline(p->body, 2, out);
    }
    return out;
}

TEST(StatementTree, NodesKnowTheirCommandPlaceAndBodies) {
    struct Case {
        const char* what;
        const char* source;
        std::vector<std::string> tree;
    };
    const Case cases[] = {
        {"keywords cut to four letters",
         "PROC Main\nDO WHIL n < 3\n  n++\nENDD\nRETU\n",
         {"MAIN", "  2:1 DO WHILE WHILE", "    3:3 = expr", "  5:1 RETURN"}},
        {"';' joins lines; the node stands where its first line begins",
         "  ? 1 + ;\n    2\nx := 'a;b'\n",
         {"(main)", "  1:3 ? ?", "  3:1 = expr"}},
        {"'[' a subscript after a name, a text elsewhere",
         "a := {1}\n? a[1], [x]\nIF a[1] == 1 .AND. [x] == 'x'\nENDIF\n",
         {"(main)", "  1:1 = expr", "  2:1 ? ? ?", "  3:1 IF IF"}},
        {"comments of every kind leave no node",
         "* c\n// c\n&& c\nNOTE c\n/* a\n b */ ? 1 // t\n? 2 && t\n",
         {"(main)", "  6:7 ? ?", "  7:1 ? ?"}},
        {"#define and #command make nodes where they are used",
         "#define TWO 2\n#command SAY2 <x> => ? <x>, TWO\nSAY2 1\nFOR i := 1 TO TWO STEP 1\nNEXT\n",
         {"(main)", "  3:1 ? ? ?", "  4:1 FOR FOR := TO STEP"}},
        {"a command's name written as a call is the call; the command alone stays the command",
         "Zap(1, 2)\nZAP\nFUNCTION Zap(a, b)\nRETURN a + b\n",
         {"(main)", "  1:1 = expr", "  2:1 ZAP", "ZAP", "  4:1 RETURN RETURN"}},
        {"blocks hold their bodies in the order of the text",
         "DO CASE\nCASE x\n  ? 1\nOTHERWISE\n  ? 2\nENDCASE\nBEGIN SEQUENCE\n  BREAK\nRECOVER USING e\n  ? e\nEND\n",
         {"(main)", "  1:1 DO CASE CASE", "    3:3 ? ?", "    5:3 ? ?", "  7:1 BEGIN SEQUENCE USING", "    8:3 BREAK",
          "    10:3 ? ?"}},
    };
    for (const Case& c : cases) EXPECT_EQ(tree(c.source), c.tree) << c.what;
}

TEST(StatementTree, ANodeEndsOnItsLastLine) {
    auto prog = Interpreter::parse_file_text("? 1 + ;\n  2\nIF .T.\n  ? 3\nENDIF\n? 4\n", "/nowhere/E.PRG");
    const Body& body = prog->procs.front()->body;
    ASSERT_EQ(body.size(), 3u);
    EXPECT_EQ(body[0]->end_line, 2);  // continued with ';'
    EXPECT_EQ(body[1]->end_line, 5);  // to its ENDIF
    EXPECT_EQ(body[2]->end_line, 6);
}

TEST(Symbols, RoutinesDeclarationsAndDefines) {
    const std::string source =
        "#define LIMIT 10\n"        // 1
        "STATIC total := 0\n"       // 2
        "* Adds to the total.\n"    // 3
        "// Says what it did.\n"    // 4
        "FUNCTION Add(n, m)\n"      // 5
        "LOCAL sum := n + m\n"      // 6
        "PRIVATE p\n"               // 7
        "total += sum\n"            // 8
        "RETURN sum\n"              // 9
        "\n"                        // 10
        "STAT PROC Helper\n"        // 11
        "PARAMETERS a\n"            // 12
        "MEMVAR shared\n"           // 13
        "FIELD name IN cust\n"      // 14
        "SET PROCEDURE TO LIB\n"    // 15
        "? Add(1, LIMIT)\n";        // 16
    auto s = symbols_of(source, "/nowhere/S.PRG");
    ASSERT_EQ(s->routines.size(), 2u);
    const Routine& add = s->routines[0];
    EXPECT_EQ(add.name, "Add");
    EXPECT_TRUE(add.function);
    EXPECT_FALSE(add.is_static);
    EXPECT_EQ(add.params, (std::vector<std::string>{"n", "m"}));
    EXPECT_EQ(add.comment, "Adds to the total.\nSays what it did.");
    EXPECT_EQ(add.range.begin, (Position{5, 1}));
    EXPECT_EQ(add.range.end, (Position{11, 1}));
    EXPECT_EQ(add.name_at.begin, (Position{5, 10}));
    EXPECT_TRUE(s->routines[1].is_static);
    EXPECT_EQ(s->routines[1].comment, "");
    EXPECT_EQ(s->procedure_files, (std::vector<std::string>{"LIB"}));
    ASSERT_EQ(s->defines.size(), 1u);
    EXPECT_EQ(s->defines[0].name, "LIMIT");
    EXPECT_EQ(s->defines[0].value, "10");

    std::vector<std::string> decls;
    for (const Declaration& d : s->declarations)
        decls.push_back(std::string(kind_name(d.kind)) + " " + d.name + " " + std::to_string(d.at.begin.line) + ":" +
                        std::to_string(d.at.begin.col) + " " + (d.routine.empty() ? "(file)" : d.routine) +
                        (d.alias.empty() ? "" : " IN " + d.alias));
    EXPECT_EQ(decls, (std::vector<std::string>{"STATIC total 2:8 (file)", "parameter n 5:14 ADD", "parameter m 5:17 ADD",
                                               "LOCAL sum 6:7 ADD", "PRIVATE p 7:9 ADD", "PARAMETERS a 12:12 HELPER",
                                               "MEMVAR shared 13:8 HELPER", "FIELD name 14:7 HELPER IN cust"}));
}

TEST(Symbols, OneQueryForANameAtAPlace) {
    const std::string source =
        "#define LIMIT 10\n"                  // 1
        "STATIC total := 0\n"                 // 2
        "FUNCTION Add(n)\n"                   // 3
        "LOCAL total := n\n"                  // 4
        "RETURN total + LIMIT + Helper(n)\n"  // 5
        "FUNCTION Helper(x)\n"                // 6
        "RETURN total + UPPER(x) + other\n";  // 7
    auto s = symbols_of(source, "/nowhere/Q.PRG");
    auto builtin = [](const std::string& n) { return n == "UPPER"; };
    struct Q {
        Position at;
        SymbolKind kind;
        int declared_line;  // 0: none
    };
    const Q cases[] = {
        {{5, 8}, SymbolKind::Local, 4},      // the routine's own total hides the file's
        {{7, 8}, SymbolKind::Static, 2},     // the file's, in another routine
        {{5, 16}, SymbolKind::Define, 1},    // LIMIT
        {{5, 24}, SymbolKind::Function, 6},  // Helper(n)
        {{5, 31}, SymbolKind::Parameter, 3},
        {{7, 16}, SymbolKind::Builtin, 0},
        {{7, 27}, SymbolKind::Undeclared, 0},
    };
    for (const Q& q : cases) {
        std::optional<NameAt> n = name_at(source, q.at);
        ASSERT_TRUE(n) << q.at.line << ":" << q.at.col;
        Meaning m = resolve(*s, n->name, q.at, n->use, builtin);
        EXPECT_EQ(m.kind, q.kind) << n->name << " at " << q.at.line << ":" << q.at.col;
        int line = m.declaration ? m.declaration->at.begin.line
                   : m.routine   ? m.routine->name_at.begin.line
                   : m.define    ? m.define->at.begin.line
                                 : 0;
        EXPECT_EQ(line, q.declared_line) << n->name;
    }
    // Words inside texts and comments are no names.
    EXPECT_FALSE(name_at("? 'abc' // def\n", {1, 5}));
    EXPECT_FALSE(name_at("? 'abc' // def\n", {1, 13}));
    EXPECT_TRUE(name_at("x := 1 /* c */ + y\n", {1, 18}));
}

TEST(Symbols, ADirectoryFindsTheRoutinesOfItsOtherFiles) {
    DirectorySymbols dir([](const std::string& n) { return n == "LEN"; });
    dir.add(symbols_of("? Shared(1), Hidden(2), LEN('a')\n", "/d/MAIN.PRG"));
    dir.add(symbols_of("FUNCTION Shared(x)\nRETURN x\nSTATIC FUNCTION Hidden(y)\nRETURN y\n", "/d/LIB.PRG"));
    EXPECT_EQ(dir.resolve("/d/MAIN.PRG", "Shared", {1, 3}, Use::Call).kind, SymbolKind::Function);
    EXPECT_EQ(dir.resolve("/d/MAIN.PRG", "Shared", {1, 3}, Use::Call).file, "/d/LIB.PRG");
    EXPECT_EQ(dir.resolve("/d/MAIN.PRG", "Hidden", {1, 14}, Use::Call).kind, SymbolKind::Undeclared);
    EXPECT_EQ(dir.resolve("/d/MAIN.PRG", "LEN", {1, 25}, Use::Call).kind, SymbolKind::Builtin);
    EXPECT_EQ(dir.resolve("/d/LIB.PRG", "Hidden", {1, 1}, Use::Call).kind, SymbolKind::Function);
}

}  // namespace
}  // namespace vk::lang
