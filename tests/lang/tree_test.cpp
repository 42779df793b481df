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
    // Depth first, in the order of the text: a statement's own line is written, then the
    // statements of its bodies, then its next sibling. An empty body adds nothing.
    for (const StatementPtr& s : body) {
        std::string line = std::string(indent, ' ') + std::to_string(s->line) + ":" + std::to_string(s->col) + " " +
                           std::string(s->keyword.empty() ? "=" : s->keyword);
        // Clauses are shown by name only, in the order the node gives them, so a repeated name
        // means a repeated clause: "? a[1], [x]" gives "? ? ?", the keyword and two clauses both
        // named "?". The nameless clause of a bare expression shows as "expr".
        for (const Clause& c : s->clauses()) line += " " + std::string(c.name.empty() ? "expr" : c.name);
        // Pushed before the bodies are visited; pushing later would put a block's statements above
        // the block itself.
        out.push_back(line);
        // A block's bodies share one depth and have no heading of their own. In the DO CASE
        // example the "? 1" of the CASE and the "? 2" of the OTHERWISE both stand at indent 4,
        // told apart only by their places, 3:3 and 5:3.
        s->for_each_body([&](const Body& b) { outline(b, indent + 2, out); });
    }
}

// Parses the source and flattens the result to lines a test can compare as a whole. It only reads
// the tree and runs no statement, so sources may use names and tables that exist nowhere.
std::vector<std::string> tree(const std::string& source) {
    auto prog = Interpreter::parse_file_text(source, "/nowhere/T.PRG");
    std::vector<std::string> out;
    // Errors come first, ahead of the routines. An expected tree without an "error" line therefore
    // also asserts that the source was read without one.
    for (const Diagnostic& d : prog->errors) out.push_back("error " + format_diagnostic(d));
    for (const auto& p : prog->procs) {
        // Statements outside a written routine belong to the implicit one, shown as "(main)".
        // Other routines show the name the parser keeps, which is in capitals: "PROC Main" is
        // expected as "MAIN".
        out.push_back(p->implicit ? "(main)" : p->name);
        // Bodies start at indent 2, so only routine headings and errors stand at the left edge.
        outline(p->body, 2, out);
    }
    return out;
}

// Each row gives a short source and the outline expected of it. Places are those of the source as
// typed, so continued lines, comments and directives, which leave no node, must still count as
// lines.
TEST(StatementTree, NodesKnowTheirCommandPlaceAndBodies) {
    struct Case {
        const char* what;
        const char* source;
        std::vector<std::string> tree;
    };
    // Reading the first row: "DO WHIL" at 2:1 becomes the keyword "DO WHILE" followed by its one
    // clause, WHILE, which gives "2:1 DO WHILE WHILE". ENDD closes the block and has no line of
    // its own, and "RETU" without a value is RETURN with no clause.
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
        {"a block comment's inner lines are comment, with no '/' or '&' of their own",
         "/* a\n ? 9\n */ ? 1\n",
         {"(main)", "  3:5 ? ?"}},
        {"a soft break (141 LF) joins its line to the next, which still counts as a line",
         "x := 1 +\x8D\n 2\n? x +\x8D\r\n 1\n? x\n",
         {"(main)", "  1:1 = expr", "  3:1 ? ?", "  5:1 ? ?"}},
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
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the row's
    // description tells which one failed.
    for (const Case& c : cases) EXPECT_EQ(tree(c.source), c.tree) << c.what;
}

// The source text a range covers, its lines joined by '|'.
std::string written(const std::string& source, Range r) {
    std::vector<std::string> lines{""};  // line n is lines[n - 1]
    for (char c : source) {
        // The newline itself is not kept, which makes a line's size the number of its characters
        // and lets columns be used as offsets below.
        if (c == '\n') lines.emplace_back();
        else lines.back().push_back(c);
    }
    std::string out;
    for (int l = r.begin.line; l <= r.end.line && l >= 1 && l <= static_cast<int>(lines.size()); ++l) {
        const std::string& t = lines[static_cast<std::size_t>(l - 1)];
        // Columns count from 1 and offsets from 0. Only the first line starts at the range's
        // column; those after it are taken from their beginning.
        std::size_t from = l == r.begin.line ? static_cast<std::size_t>(r.begin.col - 1) : 0;
        // The end column is just past the last character, so taking 1 away gives an exclusive
        // offset. For "b + 1" in "? a, b + 1" the columns 6 and 11 become 5 and 10, and substr(5,
        // 5) is the five characters wanted.
        std::size_t to = l == r.end.line ? static_cast<std::size_t>(r.end.col - 1) : t.size();
        // The separator goes before each line but the first, so a text of two lines, "  hello" and
        // " world", reads "  hello| world" with no bar at its end.
        if (l != r.begin.line) out += '|';
        // substr throws when it starts beyond the end of the string. A column outside the line, or
        // a column 0 that wrapped to a huge offset, fails this test and adds nothing, so a bad
        // range shows up as a wrong text in the comparison.
        if (from <= to && to <= t.size()) out += t.substr(from, to - from);
    }
    return out;
}

// Each statement, blocks' bodies after their block, as "[KEYWORD] L:C-L:C"
// (its start and just past its end) and its clauses as "k:NAME[written]":
// k the kind (e expression, n name, t text, w word standing alone), written
// the source its range covers, and "=text" after an expression whose own
// text is not what was written (a file name gives itself as a text).
void clause_lines(const Body& body, const std::string& source, std::vector<std::string>& out) {
    // Nested statements go into the same flat list without indentation; their places alone tell
    // where they belong.
    for (const StatementPtr& s : body) {
        // The keyword is shown as the node holds it, not as typed: "SET PRINT ON" is listed as
        // [SET PRINTER]. An assignment or call has none and shows "[]".
        std::string line = "[" + std::string(s->keyword) + "] " + std::to_string(s->line) + ":" + std::to_string(s->col) +
                           "-" + std::to_string(s->end_line) + ":" + std::to_string(s->end_col);
        for (const Clause& c : s->clauses()) {
            // The range is applied to the source as typed, so source must be the very string the
            // program was parsed from; otherwise the columns would point at other characters.
            const std::string text = written(source, c.range);
            // The letter is picked by the number of the clause's kind, so "entw" must follow the
            // order of the enumerators: a kind inserted among these four would shift the letters.
            // The leading std::string matters too, as adding a char to a plain literal would move
            // a pointer instead of joining texts.
            line += std::string(" ") + "entw"[static_cast<int>(c.kind)] + ":" + std::string(c.name) + "[" + text + "]";
            // Names, texts and single words carry no expression to compare with what was written.
            if (c.kind != Clause::Kind::Expression) continue;
            // Reports a broken expression but goes on, so the whole line can still be compared.
            EXPECT_TRUE(c.expression.ok()) << c.name << " in " << source;
            // The spaces at its end are cut first, so they alone never count as a difference from
            // what was written.
            std::string own = c.expression.text();
            while (!own.empty() && own.back() == ' ') own.pop_back();
            // Shows what the expression became when that differs from the source: after "#define
            // TWO 2" the clause written "TWO + 1" is listed as "[TWO + 1]=2 + 1", and the bare
            // file name lib as "[lib]=\"lib\"". When the two agree nothing is added, which is
            // itself a check.
            if (own != text) line += "=" + own;
        }
        out.push_back(line);
        s->for_each_body([&](const Body& b) { clause_lines(b, source, out); });
    }
}

// One row for each form of a command, compared as a whole: the keyword, where the statement begins
// and ends, and its clauses with kind, name and source. The rows are parsed and never run, so QUIT
// or ZAP does nothing here.
TEST(StatementTree, EveryCommandShowsItsClausesByNameAndPlace) {
    struct Case {
        // Written without the last newline, which the loop below adds.
        const char* source;
        std::vector<std::string> statements;
    };
    // Messages are listed before statements. A command that cannot be read may leave no node, as
    // "INDEX ON k FOR" does between two "?" lines that both survive, or may keep what was
    // understood, as the JOIN ending in "a->" does with its FIELDS left as a plain word. Clause
    // names are the full words while the brackets hold what was typed, as in "EXCLUSIVE[EXCL]".
    const Case cases[] = {
        {"? a, b + 1",
         {"[?] 1:1-1:11 e:?[a] e:?[b + 1]"}},
        {"?? x",
         {"[??] 1:1-1:5 e:??[x]"}},
        {"TEXT\n  hello\n world\nENDTEXT",
         {"[TEXT] 1:1-4:8 t:TEXT[  hello| world]"}},
        {"ACCEPT \"Name? \" TO n",
         {"[ACCEPT] 1:1-1:21 e:ACCEPT[\"Name? \"] e:TO[n]"}},
        {"INPUT \"Age? \" TO a",
         {"[INPUT] 1:1-1:19 e:INPUT[\"Age? \"] e:TO[a]"}},
        {"WAIT \"Key\" TO k",
         {"[WAIT] 1:1-1:16 e:WAIT[\"Key\"] e:TO[k]"}},
        {"WAIT",
         {"[WAIT] 1:1-1:5"}},
        {"RUN ls -l *.prg",
         {"[RUN] 1:1-1:16 t:RUN[ls -l *.prg]"}},
        {"! echo hi",
         {"[!] 1:1-1:10 t:![echo hi]"}},
        {"EXTERNAL Foo, Bar",
         {"[EXTERNAL] 1:1-1:18 n:EXTERNAL[Foo] n:EXTERNAL[Bar]"}},
        {"SET PROCEDURE TO lib",
         {"[SET PROCEDURE] 1:1-1:21 e:TO[lib]=\"lib\""}},
        {"SET DEFAULT TO c:\\data",
         {"[SET DEFAULT] 1:1-1:23 e:TO[c:\\data]=\"c:\\data\""}},
        {"SET EXCLUSIVE OFF",
         {"[SET EXCLUSIVE] 1:1-1:18 w:OFF[OFF]"}},
        {"SET SAFETY ON",
         {"[SET SAFETY] 1:1-1:14 w:ON[ON]"}},
        {"SET HEADING (x)",
         {"[SET HEADING] 1:1-1:16 e:HEADING[x]"}},
        {"SET TALK OFF",
         {"[SET TALK] 1:1-1:13 w:OFF[OFF]"}},
        {"DIR *.dbf",
         {"[DIR] 1:1-1:10 e:DIR[*.dbf]=\"*.dbf\""}},
        {"ERASE old.txt",
         {"[ERASE] 1:1-1:14 e:ERASE[old.txt]=\"old.txt\""}},
        {"DELETE FILE (f)",
         {"[DELETE FILE] 1:1-1:16 e:FILE[(f)]"}},
        {"SET PATH TO a;b",
         {"[SET PATH] 1:1-1:16 t:TO[a;b]"}},
        {"RENAME a.txt TO b.txt",
         {"[RENAME] 1:1-1:22 e:RENAME[a.txt]=\"a.txt\" e:TO[b.txt]=\"b.txt\""}},
        {"COPY FILE a.txt TO b.txt",
         {"[COPY FILE] 1:1-1:25 e:FILE[a.txt]=\"a.txt\" e:TO[b.txt]=\"b.txt\""}},
        {"TYPE readme.txt TO PRINTER",
         {"[TYPE] 1:1-1:27 e:TYPE[readme.txt]=\"readme.txt\" w:TO[TO] w:PRINTER[PRINTER]"}},
        {"IF x > 1\nELSEIF y\nELSE\nENDIF",
         {"[IF] 1:1-4:6 e:IF[x > 1] e:ELSEIF[y]"}},
        {"DO WHILE .T.\nENDDO",
         {"[DO WHILE] 1:1-2:6 e:WHILE[.T.]"}},
        {"WHILE a\nEND",
         {"[WHILE] 1:1-2:4 e:WHILE[a]"}},
        {"FOR i := 1 TO 10 STEP 2\nNEXT i",
         {"[FOR] 1:1-2:7 n:FOR[i] e::=[1] e:TO[10] e:STEP[2]"}},
        {"DO CASE\nCASE a\nCASE b\nOTHERWISE\nENDCASE",
         {"[DO CASE] 1:1-5:8 e:CASE[a] e:CASE[b]"}},
        {"BEGIN SEQUENCE\nRECOVER USING e\nEND SEQUENCE",
         {"[BEGIN SEQUENCE] 1:1-3:13 e:USING[e]"}},
        {"BREAK x",
         {"[BREAK] 1:1-1:8 e:BREAK[x]"}},
        {"RETURN 1",
         {"[RETURN] 1:1-1:9 e:RETURN[1]"}},
        {"EXIT",
         {"[EXIT] 1:1-1:5"}},
        {"LOOP",
         {"[LOOP] 1:1-1:5"}},
        {"DO proc WITH a, 1",
         {"[DO] 1:1-1:18 e:DO[proc]=\"proc\" e:WITH[a] e:WITH[1]"}},
        {"QUIT",
         {"[QUIT] 1:1-1:5"}},
        {"CANCEL",
         {"[CANCEL] 1:1-1:7"}},
        {"SET DEVICE TO PRINTER",
         {"[SET DEVICE] 1:1-1:22 w:TO[TO] w:PRINTER[PRINTER]"}},
        {"SET PRINTER TO out.txt",
         {"[SET PRINTER] 1:1-1:23 e:TO[out.txt]=\"out.txt\""}},
        {"SET PRINT ON",
         {"[SET PRINTER] 1:1-1:13 w:ON[ON]"}},
        {"SET CONSOLE OFF",
         {"[SET CONSOLE] 1:1-1:16 w:OFF[OFF]"}},
        {"SET MARGIN TO 5",
         {"[SET MARGIN] 1:1-1:16 e:TO[5]"}},
        {"SET ALTERNATE TO log ADDITIVE",
         {"[SET ALTERNATE] 1:1-1:30 e:TO[log]=\"log\" w:ADDITIVE[ADDITIVE]"}},
        {"EJECT",
         {"[EJECT] 1:1-1:6"}},
        {"REPORT FORM r FOR x TO PRINTER",
         { "error REPORT FORM is not available"}},
        {"LABEL FORM l TO FILE f",
         { "error LABEL FORM is not available"}},
        {"@ 1, 2 SAY x PICTURE \"9\" GET y VALID z",
         {"[@] 1:1-1:39 e:@[1] e:@[2] e:SAY[x] e:PICTURE[\"9\"] n:GET[y] e:VALID[z]"}},
        {"@ 1, 2 CLEAR TO 5, 6",
         {"[@] 1:1-1:21 e:@[1] e:@[2] w:CLEAR[CLEAR] e:TO[5] e:TO[6]"}},
        {"@ 1, 2 TO 5, 6 DOUBLE",
         {"[@] 1:1-1:22 e:@[1] e:@[2] e:TO[5] e:TO[6] w:DOUBLE[DOUBLE]"}},
        {"@ 1, 2, 3, 4 BOX \"+-+|+-+| \"",
         {"[@] 1:1-1:29 e:@[1] e:@[2] e:@[3] e:@[4] e:BOX[\"+-+|+-+| \"]"}},
        {"@ 3, 4 PROMPT \"One\" MESSAGE \"m\"",
         {"[@] 1:1-1:32 e:@[3] e:@[4] e:PROMPT[\"One\"] e:MESSAGE[\"m\"]"}},
        {"READ",
         {"[READ] 1:1-1:5"}},
        {"CLEAR GETS",
         {"[CLEAR] 1:1-1:11 w:GETS[GETS]"}},
        {"CLS",
         {"[CLS] 1:1-1:4"}},
        {"MENU TO choice",
         {"[MENU] 1:1-1:15 n:TO[choice]"}},
        {"SAVE SCREEN TO s",
         {"[SAVE SCREEN] 1:1-1:17 e:TO[s]"}},
        {"RESTORE SCREEN FROM s",
         {"[RESTORE SCREEN] 1:1-1:22 e:FROM[s]"}},
        {"KEYBOARD \"abc\"",
         {"[KEYBOARD] 1:1-1:15 e:KEYBOARD[\"abc\"]"}},
        {"SET COLOR TO W/N, N/W",
         {"[SET COLOR] 1:1-1:22 t:TO[W/N, N/W]"}},
        {"SET COLOUR TO (c)",
         {"[SET COLOUR] 1:1-1:18 e:TO[(c)]"}},
        {"SET KEY 28 TO help",
         {"[SET KEY] 1:1-1:19 e:KEY[28] n:TO[help]"}},
        {"SET FUNCTION 2 TO \"dir;\"",
         {"[SET FUNCTION] 1:1-1:25 e:FUNCTION[2] e:TO[\"dir;\"]"}},
        {"SET MESSAGE TO 24 CENTER",
         {"[SET MESSAGE] 1:1-1:25 e:TO[24] w:CENTER[CENTER]"}},
        {"SET CURSOR OFF",
         {"[SET CURSOR] 1:1-1:15 w:OFF[OFF]"}},
        {"SET SCOREBOARD OFF",
         {"[SET SCOREBOARD] 1:1-1:19 w:OFF[OFF]"}},
        {"SET CONFIRM ON",
         {"[SET CONFIRM] 1:1-1:15 w:ON[ON]"}},
        {"SET INTENSITY ON",
         {"[SET INTENSITY] 1:1-1:17 w:ON[ON]"}},
        {"SET DELIMITERS TO \"[]\"",
         {"[SET DELIMITERS] 1:1-1:23 e:TO[\"[]\"]"}},
        {"SET WRAP ON",
         {"[SET WRAP] 1:1-1:12 w:ON[ON]"}},
        {"SET ESCAPE OFF",
         {"[SET ESCAPE] 1:1-1:15 w:OFF[OFF]"}},
        {"SET BELL OFF",
         {"[SET BELL] 1:1-1:13 w:OFF[OFF]"}},
        {"SET DATE BRITISH",
         {"[SET DATE] 1:1-1:17 e:DATE[BRITISH]=\"BRITISH\""}},
        {"SET CENTURY ON",
         {"[SET CENTURY] 1:1-1:15 w:ON[ON]"}},
        {"SET EPOCH TO 1950",
         {"[SET EPOCH] 1:1-1:18 e:TO[1950]"}},
        {"SET EXACT ON",
         {"[SET EXACT] 1:1-1:13 w:ON[ON]"}},
        {"SET FIXED ON",
         {"[SET FIXED] 1:1-1:13 w:ON[ON]"}},
        {"SET DECIMALS TO 4",
         {"[SET DECIMALS] 1:1-1:18 e:TO[4]"}},
        {"SET TYPEAHEAD TO 20",
         {"[SET TYPEAHEAD] 1:1-1:20 e:TO[20]"}},
        {"USE cust ALIAS c INDEX a, b NEW SHARED",
         {"[USE] 1:1-1:39 e:USE[cust]=\"cust\" e:ALIAS[c]=\"c\" e:INDEX[a]=\"a\" e:INDEX[b]=\"b\" w:NEW[NEW] w:SHARED[SHARED]"}},
        {"USE",
         {"[USE] 1:1-1:4"}},
        {"SELECT 2",
         {"[SELECT] 1:1-1:9 e:SELECT[2]=\"2\""}},
        {"CLOSE ALL",
         {"[CLOSE] 1:1-1:10 w:ALL[ALL]"}},
        {"GO TOP",
         {"[GO] 1:1-1:7 w:TOP[TOP]"}},
        {"GOTO 5",
         {"[GOTO] 1:1-1:7 e:GOTO[5]"}},
        {"SKIP -1",
         {"[SKIP] 1:1-1:8 e:SKIP[-1]"}},
        {"APPEND BLANK",
         {"[APPEND] 1:1-1:13 w:BLANK[BLANK]"}},
        {"APPEND FROM f FIELDS a, b FOR c DELIMITED WITH \"|\"",
         {"[APPEND] 1:1-1:51 e:FROM[f]=\"f\" n:FIELDS[a] n:FIELDS[b] e:FOR[c] w:DELIMITED[DELIMITED] t:WITH[\"|\"]"}},
        {"COPY TO f FIELDS a, b FOR c",
         {"[COPY] 1:1-1:28 e:TO[f]=\"f\" n:FIELDS[a] n:FIELDS[b] e:FOR[c]"}},
        {"COPY STRUCTURE EXTENDED TO s",
         {"[COPY] 1:1-1:29 w:STRUCTURE[STRUCTURE] w:EXTENDED[EXTENDED] e:TO[s]=\"s\""}},
        {"CREATE n FROM s",
         {"[CREATE] 1:1-1:16 e:CREATE[n]=\"n\" e:FROM[s]=\"s\""}},
        {"REPLACE a WITH 1, b WITH 2 FOR x",
         {"[REPLACE] 1:1-1:33 e:REPLACE[a] e:WITH[1] e:REPLACE[b] e:WITH[2] e:FOR[x]"}},
        {"DELETE ALL FOR x",
         {"[DELETE] 1:1-1:17 w:ALL[ALL] e:FOR[x]"}},
        {"RECALL NEXT 5",
         {"[RECALL] 1:1-1:14 e:NEXT[5]"}},
        {"PACK",
         {"[PACK] 1:1-1:5"}},
        {"ZAP",
         {"[ZAP] 1:1-1:4"}},
        {"REINDEX",
         {"[REINDEX] 1:1-1:8"}},
        {"INDEX ON k TO f UNIQUE",
         {"[INDEX] 1:1-1:23 e:ON[k] e:TO[f]=\"f\" w:UNIQUE[UNIQUE]"}},
        {"SET INDEX TO a, b",
         {"[SET INDEX] 1:1-1:18 e:TO[a]=\"a\" e:TO[b]=\"b\""}},
        {"SET ORDER TO 2",
         {"[SET ORDER] 1:1-1:15 e:TO[2]"}},
        {"SET FILTER TO x > 1",
         {"[SET FILTER] 1:1-1:20 e:TO[x > 1]"}},
        {"SET FILTER TO",
         {"[SET FILTER] 1:1-1:14 w:TO[TO]"}},
        {"SET RELATION TO k INTO b, m INTO c",
         {"[SET RELATION] 1:1-1:35 e:TO[k] e:INTO[b]=\"b\" e:TO[m] e:INTO[c]=\"c\""}},
        {"SET DELETED ON",
         {"[SET DELETED] 1:1-1:15 w:ON[ON]"}},
        {"SET UNIQUE OFF",
         {"[SET UNIQUE] 1:1-1:15 w:OFF[OFF]"}},
        {"SET SOFTSEEK ON",
         {"[SET SOFTSEEK] 1:1-1:16 w:ON[ON]"}},
        {"SEEK k",
         {"[SEEK] 1:1-1:7 e:SEEK[k]"}},
        {"FIND abc",
         {"[FIND] 1:1-1:9 t:FIND[abc]"}},
        {"LOCATE FOR x WHILE y",
         {"[LOCATE] 1:1-1:21 e:FOR[x] e:WHILE[y]"}},
        {"CONTINUE",
         {"[CONTINUE] 1:1-1:9"}},
        {"COUNT TO n FOR x",
         {"[COUNT] 1:1-1:17 e:TO[n] e:FOR[x]"}},
        {"SUM a, b TO x, y FOR c",
         {"[SUM] 1:1-1:23 e:SUM[a] e:SUM[b] e:TO[x] e:TO[y] e:FOR[c]"}},
        {"AVERAGE a TO x",
         {"[AVERAGE] 1:1-1:15 e:AVERAGE[a] e:TO[x]"}},
        {"LIST a, b FOR x OFF TO FILE out",
         {"[LIST] 1:1-1:32 e:LIST[a] e:LIST[b] e:FOR[x] w:OFF[OFF] w:TO[TO] e:FILE[out]=\"out\""}},
        {"DISPLAY ALL",
         {"[DISPLAY] 1:1-1:12 w:ALL[ALL]"}},
        {"SORT TO s ON a /D, b",
         {"[SORT] 1:1-1:21 e:TO[s]=\"s\" n:ON[a] n:/[D] n:ON[b]"}},
        {"TOTAL ON k TO t FIELDS a",
         {"[TOTAL] 1:1-1:25 e:ON[k] e:TO[t]=\"t\" n:FIELDS[a]"}},
        {"UPDATE ON k FROM b REPLACE x WITH b->x RANDOM",
         {"[UPDATE] 1:1-1:46 e:ON[k] e:FROM[b]=\"b\" n:REPLACE[x] e:WITH[b->x] w:RANDOM[RANDOM]"}},
        {"JOIN WITH b TO j FOR x FIELDS a, b->c",
         {"[JOIN] 1:1-1:38 e:WITH[b]=\"b\" e:TO[j]=\"j\" e:FOR[x] n:FIELDS[a] n:FIELDS[b->c]"}},
        {"JOIN WITH b TO j FIELDS a->",
         {"error expected a field's name after '->'", "[JOIN] 1:1-1:28 e:WITH[b]=\"b\" e:TO[j]=\"j\" w:FIELDS[FIELDS]"}},
        {"UNLOCK ALL",
         {"[UNLOCK] 1:1-1:11 w:ALL[ALL]"}},
        {"COMMIT",
         {"[COMMIT] 1:1-1:7"}},
        {"LOCAL a := 1, b",
         {"[LOCAL] 1:1-1:16 n:LOCAL[a] e::=[1] n:LOCAL[b]"}},
        {"STATIC s := 2",
         {"[STATIC] 1:1-1:14 n:STATIC[s] e::=[2]"}},
        {"PRIVATE p, q := 3",
         {"[PRIVATE] 1:1-1:18 n:PRIVATE[p] n:PRIVATE[q] e::=[3]"}},
        {"DECLARE arr[10]",
         {"[DECLARE] 1:1-1:16 n:DECLARE[arr] e:[[10]"}},
        {"PUBLIC g",
         {"[PUBLIC] 1:1-1:9 n:PUBLIC[g]"}},
        {"PARAMETERS x, y",
         {"[PARAMETERS] 1:1-1:16 n:PARAMETERS[x] n:PARAMETERS[y]"}},
        {"MEMVAR m",
         {"[MEMVAR] 1:1-1:9 n:MEMVAR[m]"}},
        {"FIELD f IN cust",
         {"[FIELD] 1:1-1:16 n:FIELD[f] n:IN[cust]"}},
        {"STORE 1 TO a, b",
         {"[STORE] 1:1-1:16 e:STORE[1] e:TO[a] e:TO[b]"}},
        {"RELEASE ALL LIKE a*",
         {"[RELEASE] 1:1-1:20 w:ALL[ALL] t:LIKE[a*]"}},
        {"CLEAR MEMORY",
         {"[CLEAR MEMORY] 1:1-1:13"}},
        {"SAVE TO mem ALL EXCEPT t*",
         {"[SAVE TO] 1:1-1:26 e:TO[mem]=\"mem\" w:ALL[ALL] t:EXCEPT[t*]"}},
        {"RESTORE FROM mem ADDITIVE",
         {"[RESTORE FROM] 1:1-1:26 e:FROM[mem]=\"mem\" w:ADDITIVE[ADDITIVE]"}},
        {"LIST MEMORY",
         {"[LIST MEMORY] 1:1-1:12"}},
        {"DISPLAY MEMORY TO PRINTER",
         {"[DISPLAY MEMORY] 1:1-1:26 w:TO[TO] w:PRINTER[PRINTER]"}},
        {"x := 1",
         {"[] 1:1-1:7 e:[x := 1]"}},
        {"Foo(1, 2)",
         {"[] 1:1-1:10 e:[Foo(1, 2)]"}},
        {"#command SAY2 <x> => ? <x>, 2\nSAY2 7",
         {"[?] 2:1-2:7 e:?[7] e:?[SAY2 7]=2"}},
        {"#command SHOW <x,...> => ? <x>\nSHOW a, ;\n  b + 1",
         {"[?] 2:1-3:8 e:?[a] e:?[b + 1]"}},
        {"#command TWICE <x> => ? <x> ; ?? <x>, \"!\"\nTWICE y",
         {"[?] 2:1-2:8 e:?[y]", "[??] 2:1-2:8 e:??[y] e:??[TWICE y]=\"!\""}},
        {"#define TWO 2\n#translate DOUBLE(<x>) => (<x> * 2)\n? TWO + 1, DOUBLE(3) ;\n  + 1",
         {"[?] 3:1-4:6 e:?[TWO + 1]=2 + 1 e:?[DOUBLE(3) ;|  + 1]=(3 * 2) + 1"}},
        {"? 1 + ;\n   2, ;\n  \"a\"",
         {"[?] 1:1-3:6 e:?[1 + ;|   2]=1 + 2 e:?[\"a\"]"}},
        {"IF a\n  ? 1\nELSEIF b\n  INDEX ON k FOR\n  ? 2\nENDIF",
         { "error expected TO", "[IF] 1:1-6:6 e:IF[a] e:ELSEIF[b]", "[?] 2:3-2:6 e:?[1]", "[?] 5:3-5:6 e:?[2]"}},
        {"Zap(1, 2)",
         {"[] 1:1-1:10 e:[Zap(1, 2)]"}},
        {"USE cust EXCL ;\n   ALIAS c",
         {"[USE] 1:1-2:11 e:USE[cust]=\"cust\" w:EXCLUSIVE[EXCL] e:ALIAS[c]=\"c\""}},
    };
    for (const Case& c : cases) {
        // The parser and clause_lines get this same string, so the places the nodes hold fit the
        // text they are looked up in.
        const std::string source = std::string(c.source) + "\n";
        auto prog = Interpreter::parse_file_text(source, "/nowhere/C.PRG");
        std::vector<std::string> got;
        // Only the message is taken, without its place, unlike in tree(), where the formatted
        // diagnostic is used.
        for (const Diagnostic& d : prog->errors) got.push_back("error " + d.message);
        // Routines add no heading here, so the statements of several would run together in one
        // list.
        for (const auto& p : prog->procs) clause_lines(p->body, source, got);
        // The source is shown on failure, since the rows have no description of their own.
        EXPECT_EQ(got, c.statements) << c.source;
    }
}

TEST(StatementTree, ANodeEndsOnItsLastLine) {
    auto prog = Interpreter::parse_file_text("? 1 + ;\n  2\nIF .T.\n  ? 3\nENDIF\n? 4\n", "/nowhere/E.PRG");
    // A reference into the parsed program, so prog has to stay alive as long as body is used.
    const Body& body = prog->procs.front()->body;
    // Three, not four: "? 3" lies in the body of the IF and is not counted beside it. The check
    // has to stop the test, because the lines below index the body.
    ASSERT_EQ(body.size(), 3u);
    EXPECT_EQ(body[0]->end_line, 2);  // continued with ';'
    EXPECT_EQ(body[1]->end_line, 5);  // to its ENDIF
    EXPECT_EQ(body[2]->end_line, 6);
    // The column just past its last character.
    EXPECT_EQ(body[0]->end_col, 4);
    // The end column belongs to the end line, not to the line the statement began on. ENDIF fills
    // columns 1 to 5, which gives 6; the continued "?" above ends at 4, after the "2" of its
    // second line, though its first line is longer.
    EXPECT_EQ(body[1]->end_col, 6);
    EXPECT_EQ(body[2]->end_col, 4);
}

// Looks up statements and clauses the way a cursor would: a place gives the innermost statement
// around it, then the clause of that statement it falls in, if there is one.
TEST(StatementTree, TheStatementAndClauseAtAPlace) {
    // The columns in the table below are counted in these lines, so changing a blank or a line
    // here moves the places expected there.
    const std::string source =
        "USE cust ;\n"          // 1
        "   ALIAS c NEW\n"      // 2
        "IF x > 1\n"            // 3
        "  REPLACE a WITH 2\n"  // 4
        "ELSE\n"                // 5
        "\n"                    // 6
        "ENDIF\n";              // 7
    auto prog = Interpreter::parse_file_text(source, "/nowhere/P.PRG");
    // Stops here if the source was not read cleanly, as the lookups would then be made in an
    // incomplete tree.
    ASSERT_TRUE(prog->ok());
    struct Q {
        Position at;
        const char* keyword;  // nullptr: no statement there
        const char* clause;   // nullptr: on the statement's keywords
    };
    const Q cases[] = {
        {{1, 1}, "USE", nullptr},  {{1, 5}, "USE", "USE"},   {{2, 4}, "USE", nullptr},
        {{2, 10}, "USE", "ALIAS"}, {{2, 12}, "USE", "NEW"},  {{3, 4}, "IF", "IF"},
        {{4, 11}, "REPLACE", "REPLACE"}, {{4, 13}, "REPLACE", nullptr}, {{4, 18}, "REPLACE", "WITH"},
        {{5, 2}, "IF", nullptr},   {{6, 1}, "IF", nullptr},  {{7, 6}, nullptr, nullptr},
    };
    for (const Q& q : cases) {
        const Statement* s = statement_at(*prog, q.at);
        const std::string where = std::to_string(q.at.line) + ":" + std::to_string(q.at.col);
        // A place outside the statements must give null, and there is then nothing further to look
        // up.
        if (!q.keyword) {
            EXPECT_EQ(s, nullptr) << where;
            continue;
        }
        // Has to be an ASSERT, since s is dereferenced right below.
        ASSERT_NE(s, nullptr) << where;
        EXPECT_EQ(s->keyword, q.keyword) << where;
        const Clause* c = clause_at(*s, q.at);
        // Both sides spell a missing clause as "(keywords)", so null matches null without a null
        // pointer being compared as a string.
        EXPECT_EQ(c ? std::string(c->name) : "(keywords)", q.clause ? q.clause : "(keywords)") << where;
    }
}

// One source that has each sort of symbol, checked for the place, owner and spelling that are
// recorded for it.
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
    // Guards the indexing of routines[0] and routines[1] below.
    ASSERT_EQ(s->routines.size(), 2u);
    const Routine& add = s->routines[0];
    // The routine keeps its name as written, "Add", whereas the declarations further down give
    // their owner in capitals, "ADD".
    EXPECT_EQ(add.name, "Add");
    EXPECT_TRUE(add.function);
    EXPECT_FALSE(add.is_static);
    EXPECT_EQ(add.params, (std::vector<std::string>{"n", "m"}));
    // The comment marks, here "*" and "//", and the blank after them are gone, and the two lines
    // are joined by a newline.
    EXPECT_EQ(add.comment, "Adds to the total.\nSays what it did.");
    EXPECT_EQ(add.range.begin, (Position{5, 1}));
    EXPECT_EQ(add.range.end, (Position{11, 1}));
    // Only the name itself: FUNCTION and a blank fill columns 1 to 9, so it starts at 10.
    EXPECT_EQ(add.name_at.begin, (Position{5, 10}));
    // "STAT PROC" shows that the shortened words are understood in a header as well.
    EXPECT_TRUE(s->routines[1].is_static);
    // What stands above Helper is an empty line and then code, not a comment.
    EXPECT_EQ(s->routines[1].comment, "");
    // Collected although the SET PROCEDURE stands inside a routine, not at the head of the file.
    EXPECT_EQ(s->procedure_files, (std::vector<std::string>{"LIB"}));
    ASSERT_EQ(s->defines.size(), 1u);
    EXPECT_EQ(s->defines[0].name, "LIMIT");
    EXPECT_EQ(s->defines[0].value, "10");

    std::vector<std::string> decls;
    // Each declaration becomes "KIND name LINE:COL OWNER", with " IN alias" added only when there
    // is one, so that the list can be compared in one step and in order.
    for (const Declaration& d : s->declarations)
        decls.push_back(std::string(kind_name(d.kind)) + " " + d.name + " " + std::to_string(d.at.begin.line) + ":" +
                        std::to_string(d.at.begin.col) + " " + (d.routine.empty() ? "(file)" : d.routine) +
                        (d.alias.empty() ? "" : " IN " + d.alias));
    // The order is that of the text. A STATIC ahead of the first routine is owned by the file.
    // Names in a header's brackets are of the kind "parameter", those of the statement
    // "PARAMETERS". The #define is not among them; it is kept in its own list.
    EXPECT_EQ(decls, (std::vector<std::string>{"STATIC total 2:8 (file)", "parameter n 5:14 ADD", "parameter m 5:17 ADD",
                                               "LOCAL sum 6:7 ADD", "PRIVATE p 7:9 ADD", "PARAMETERS a 12:12 HELPER",
                                               "MEMVAR shared 13:8 HELPER", "FIELD name 14:7 HELPER IN cust"}));
}

// The comment lines right above each header, wherever the header stands:
// at the file's first line, after a first empty line, with CR LF ends, one
// routine's comment right after the last line of the one before.
TEST(Symbols, EachRoutineTakesTheCommentLinesAboveIt) {
    struct Case {
        const char* source;
        std::vector<std::string> comments;
    };
    // In the row with CR LF ends the carriage returns must not get into the comment, so "One\ntwo"
    // is expected. In the last row C stands right below the header of B and gets an empty comment:
    // it does not inherit B's.
    const Case cases[] = {
        {"* First.\nPROCEDURE A\nRETURN\n", {"First."}},
        {"\n// Second line.\nPROCEDURE A\n", {"Second line."}},
        {"PROCEDURE A\n", {""}},
        {"* One\r\n* two\r\nFUNCTION A()\r\nRETURN 1\r\n&& Of B\r\nFUNCTION B()\r\n", {"One\ntwo", "Of B"}},
        {"PROC A\nRETURN\n\n/* Of B */\nPROC B\nPROC C\n", {"", "Of B", ""}},
    };
    for (const Case& c : cases) {
        auto s = symbols_of(c.source, "/nowhere/C.PRG");
        std::vector<std::string> got;
        for (const Routine& r : s->routines) got.push_back(r.comment);
        EXPECT_EQ(got, c.comments) << c.source;
    }
}

// Takes the two steps a question about a name needs: name_at finds the word at a place and how it
// is used, and resolve finds what that word means there.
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
    // UPPER is the only built-in function here, so a name like "other", declared nowhere, has
    // nothing left to match and must come out as undeclared.
    auto builtin = [](const std::string& n) { return n == "UPPER"; };
    struct Q {
        Position at;
        SymbolKind kind;
        // Where the symbol is declared, not where it is used.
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
        // Without a name there is nothing to resolve, and reading an empty optional would be
        // undefined.
        ASSERT_TRUE(n) << q.at.line << ":" << q.at.col;
        Meaning m = resolve(*s, n->name, q.at, n->use, builtin);
        EXPECT_EQ(m.kind, q.kind) << n->name << " at " << q.at.line << ":" << q.at.col;
        // The place is taken from whichever of the three is set: a declaration, a routine or a
        // define. Built-in and undeclared names have none of them, which gives the 0 of the table.
        int line = m.declaration ? m.declaration->at.begin.line
                   : m.routine   ? m.routine->name_at.begin.line
                   : m.define    ? m.define->at.begin.line
                                 : 0;
        EXPECT_EQ(line, q.declared_line) << n->name;
    }
    // Words inside texts and comments are no names.
    EXPECT_FALSE(name_at("? 'abc' // def\n", {1, 5}));
    // Column 13 is the "e" of def, behind the "//"; column 5 in the check above is the "b" between
    // the quotes.
    EXPECT_FALSE(name_at("? 'abc' // def\n", {1, 13}));
    // A block comment that is closed again does not hide the rest of its line: column 18 is the y
    // after it.
    EXPECT_TRUE(name_at("x := 1 /* c */ + y\n", {1, 18}));
}

// Names are looked up from a given file: a routine of another file is found unless it is STATIC
// there.
TEST(Symbols, ADirectoryFindsTheRoutinesOfItsOtherFiles) {
    DirectorySymbols dir([](const std::string& n) { return n == "LEN"; });
    // The calling file is added first, before the routines it calls are known, so the answers must
    // not depend on what was present at that moment.
    dir.add(symbols_of("? Shared(1), Hidden(2), LEN('a')\n", "/d/MAIN.PRG"));
    dir.add(symbols_of("FUNCTION Shared(x)\nRETURN x\nSTATIC FUNCTION Hidden(y)\nRETURN y\n", "/d/LIB.PRG"));
    EXPECT_EQ(dir.resolve("/d/MAIN.PRG", "Shared", {1, 3}, Use::Call).kind, SymbolKind::Function);
    // The answer names the file the routine was found in, here not the one asked from.
    EXPECT_EQ(dir.resolve("/d/MAIN.PRG", "Shared", {1, 3}, Use::Call).file, "/d/LIB.PRG");
    // Hidden exists in LIB.PRG but is STATIC, so from MAIN.PRG it is as good as not there.
    EXPECT_EQ(dir.resolve("/d/MAIN.PRG", "Hidden", {1, 14}, Use::Call).kind, SymbolKind::Undeclared);
    EXPECT_EQ(dir.resolve("/d/MAIN.PRG", "LEN", {1, 25}, Use::Call).kind, SymbolKind::Builtin);
    EXPECT_EQ(dir.resolve("/d/LIB.PRG", "Hidden", {1, 1}, Use::Call).kind, SymbolKind::Function);
}

}  // namespace
}  // namespace vk::lang
