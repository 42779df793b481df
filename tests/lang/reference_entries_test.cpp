// Every entry of the reference tables, typed as its syntax shows with its
// parts filled in, runs in a small program beside a table, or is refused
// by name as not available.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "data/reference_source.h"
#include "data/shipped_data.h"
#include "lang_support.h"

namespace vk::test {
namespace {

// What each <part> of a syntax becomes: an expression, a name or a clause
// that fits the program around it.
const std::map<std::string, std::string> kParts = {
    {"AMERICAN | ANSI | BRITISH | FRENCH | GERMAN | ITALIAN", "BRITISH"},
    {"DOS command", "true"}, {"a", "1"}, {"b", "2"}, {"alias", "other"}, {"argument list", "1, 2"},
    {"array", "arr"}, {"attribute", "0"}, {"attributes", "arr"}, {"background", "N"}, {"block", "{|v| v}"},
    {"border", "N"}, {"bottom", "10"}, {"buffer", "buf"}, {"bytes", "2"}, {"code", "65"}, {"col", "3"},
    {"cols", "80"}, {"colour", "\"W/N\""}, {"columns", "4"}, {"comment", "a note"}, {"condition", "AGE > 99"},
    {"count", "2"}, {"counter", "i"}, {"date", "DATE()"}, {"dates", "arr"}, {"decimals", "1"},
    {"delete count", "1"}, {"device or file", "PRINTED.TXT"}, {"directory list", "SUB"},
    {"dividend", "7"}, {"divisor", "3"}, {"drive and directory", "SUB"}, {"drive and path", ""},
    {"drive", "\"\""}, {"drive number", "0"}, {"driver", "\"DBFNTX\""}, {"duration", "1"}, {"editable", ".F."},
    {"end", "3"}, {"enhanced", "N/W"}, {"exit code", "0"}, {"expression", "AGE + 1"}, {"expression list", "x, 1"},
    {"field", "AGE"}, {"field list", "NAME, AGE"}, {"field name", "\"NAME\""}, {"field number", "1"},
    {"file", "SPARE"}, {"fill", "\"*\""}, {"format procedure", "FMT"}, {"four bytes", "\"abcd\""},
    {"frequency", "440"}, {"handle", "h"}, {"hard break", "\";\""}, {"index file", "BYAGE"},
    {"index list", "CUSTNAME"}, {"index position", "1"}, {"insert text", "\"Z\""}, {"items", "arr"},
    {"key", "NAME"}, {"key code", "-9"}, {"key expression", "NAME"}, {"key number", "3"},
    {"label file", "LABELS"}, {"left", "5"}, {"length", "6"}, {"level", "0"}, {"line length", "40"},
    {"line number", "1"}, {"lines", "1"}, {"literal key", "Ann"}, {"memo", "x"}, {"memory file", "VARS"},
    {"mode", "0"}, {"name", "MINE"}, {"names", "arr"}, {"new area", ".T."}, {"new file", "NEWT"},
    {"new size", "4"}, {"new value", "NIL"}, {"number", "12.5"}, {"numeric expressions", "AGE"},
    {"numeric fields", "AGE"}, {"offset", "0"}, {"old file", "OLD.TXT"}, {"on", ".T."}, {"origin", "0"},
    {"p1", "p1"}, {"p2", "p2"}, {"parameter list", "p1, p2"}, {"position", "1"},
    {"procedure", "PROC1"}, {"procedure file", "LIB"}, {"procedure list", "PROC1"}, {"prompt", "\"Go\""},
    {"read only", ".F."}, {"record number", "1"}, {"relation number", "1"}, {"replacement", "\"-\""},
    {"report file", "REPORT"}, {"right", "20"}, {"routine", "ROUTINE"}, {"row", "2"}, {"rows", "25"},
    {"screen", "SAVESCREEN(5, 5, 10, 20)"}, {"search", "\"b\""}, {"seconds", "0.01"}, {"selectable", ".T."},
    {"setting number", "1"}, {"shape", "1"}, {"shared", ".F."}, {"size", "3"}, {"sizes", "arr"},
    {"skeleton", "X*"}, {"soft break", "\" \""}, {"softseek", ".F."}, {"source", "arr"},
    {"source file", "OLD.TXT"}, {"standard", "W/N"}, {"start", "1"}, {"statements", "?? \"\""},
    {"step", "1"}, {"structure array", "DBSTRUCT()"}, {"structure file", "STRU"}, {"target", "arr2"},
    {"target file", "COPY.TXT"}, {"target start", "1"}, {"text", "\"abc\""}, {"text file", "OLD.TXT"},
    {"text or array", "arr"}, {"times", "arr"}, {"top", "5"}, {"two bytes", "\"ab\""}, {"types", "arr"},
    {"unselected", "W/N"}, {"value", "x"}, {"value 1", "1"}, {"value 2", "2"}, {"value if false", "2"},
    {"value if true", "1"}, {"value list", "x, 1"}, {"variable", "x"}, {"variable list", "v1, v2"},
    {"variables", "total"}, {"width", "10"}, {"widths", "arr"}, {"work area", "1"},
    {"work area or alias", "1"}, {"work variables", "w1"}, {"year", "1950"},
};

// The same parts where the syntax puts them inside quotes.
const std::map<std::string, std::string> kQuotedParts = {
    {"alias", "other"},   {"attributes", "D"},  {"characters", "[]"}, {"choice 1", "Ok"},
    {"choice 2", "No"},   {"colour string", "W/N"}, {"colour", "W/N"}, {"expression", "1 + 1"},
    {"field name", "NAME"}, {"file", "OLD.TXT"}, {"frame", "12345678"}, {"item", "Item"},
    {"message", "Hello"}, {"new name", "NEW.TXT"}, {"old name", "OLD.TXT"}, {"picture", "@!"},
    {"prompt", "Go"},     {"skeleton", "*.DBF"}, {"udf", "UDF1"},      {"variable name", "x"},
    {"variable", "HOME"},
};

// Where an entry needs a part of its own: a name as given, a table not
// open, an array where others take a number.
const std::map<std::string, std::map<std::string, std::string>> kEntryParts = {
    {"ERASE", {{"file", "SPARE.DBF"}}},          {"DELETE FILE", {{"file", "SPARE.DBF"}}},
    {"USE", {{"alias", "spare"}, {"index list", "SPAREIX"}}},
    {"USE EXCLUSIVE", {{"alias", "spare"}, {"index list", "SPAREIX"}}},
    {"STATIC", {{"value", "1"}}},                {"AFIELDS()", {{"decimals", "arr"}}},
    {"DBEDIT()", {{"columns", "{\"NAME\"}"}}},     {"DBUSEAREA()", {{"file", "SPARE"}, {"alias", "spare"}}},
};

// The syntax with its parts filled in and each ';' a new line: of
// [a | b] the last choice, of "<part>..." one part.
std::string filled(const std::string& entry, const std::string& syntax) {
    // Parts particular to this entry are tried before the shared tables, so STATIC's <value>
    // becomes 1 where other entries get x. The scan below copies the syntax from left to right,
    // and every branch must move i forward or the loop would not end.
    auto own = kEntryParts.find(entry);
    std::string out;
    for (std::size_t i = 0; i < syntax.size();) {
        if (syntax[i] == ';') {
            out += '\n';
            ++i;
            continue;
        }
        if (syntax.compare(i, 3, "...") == 0) {
            i += 3;
            continue;
        }
        if (syntax[i] == '[') {
            // The search for the bar runs backwards from the closing bracket and so lands on the
            // last one. In "[ON | OFF]" the bar is found at 3 and the bracket at 9, and the three
            // characters from 6 on, "OFF", are taken. A bar at or before i belongs to earlier
            // text, so the bracket then counts as having no choice and is copied like other
            // characters.
            std::size_t bar = syntax.rfind(" | ", syntax.find(']', i)), end = syntax.find(']', i);
            if (bar != std::string::npos && bar > i && end != std::string::npos) {
                // The chosen alternative may hold parts of its own, so it goes through the same
                // filling under the same entry name.
                out += filled(entry, syntax.substr(bar + 3, end - bar - 3));
                i = end + 1;
                continue;
            }
        }
        // This has to come before the search for a part: "<>" would otherwise be read as a part
        // with an empty name and reported as having no filling.
        if (syntax.compare(i, 2, "<>") == 0) {  // the operator
            out += "<>";
            i += 2;
            continue;
        }
        // A '<' with no '>' after it cannot open a part, so it is copied as it stands, like any
        // other character.
        std::size_t close = syntax.find('>', i);
        if (syntax[i] != '<' || close == std::string::npos) {
            out += syntax[i++];
            continue;
        }
        std::string part = syntax.substr(i + 1, close - i - 1);
        bool quoted = i > 0 && syntax[i - 1] == '"';
        const auto& parts = quoted ? kQuotedParts : kParts;
        // An entry's own filling is used whether or not the part stands in quotes, so its text has
        // to suit the place where that entry's syntax shows it.
        if (own != kEntryParts.end())
            if (auto o = own->second.find(part); o != own->second.end()) {
                out += o->second;
                i = close + 1;
                continue;
            }
        auto it = parts.find(part);
        if (it == parts.end()) {
            // A part in neither table is a failure of the test, not something to pass over. The
            // failure does not stop the run: the empty text goes back to the caller, and the
            // remaining entries are still tried.
            ADD_FAILURE() << "no filling for <" << part << "> in " << syntax;
            return "";
        }
        out += it->second;
        i = close + 1;
    }
    return out;
}

// Parts of a block, which only run inside it.
const std::map<std::string, std::string> kInsideBlocks = {
    {"CASE", "DO CASE\n@\nENDCASE"},  {"OTHERWISE", "DO CASE\n@\nENDCASE"}, {"ENDCASE", "DO CASE\n@"},
    {"ELSE", "IF .F.\n@\nENDIF"},     {"ELSEIF", "IF .F.\n@\nENDIF"},       {"ENDIF", "IF .F.\n@"},
    {"ENDDO", "DO WHILE .F.\n@"},     {"EXIT", "DO WHILE .T.\n@\nENDDO"},   {"LOOP", "i := 0\nDO WHILE i++ < 2\n@\nENDDO"},
    {"NEXT", "FOR i := 1 TO 2\n@"},   {"BREAK", "BEGIN SEQUENCE\n@\nEND"},  {"CONTINUE", "LOCATE FOR .T.\n@"},
    {"PARAMETERS", "DO P\nPROCEDURE P\n@"}, {"RESTORE SCREEN", "SAVE SCREEN TO x\n@"},
    {"RESTORE FROM", "SAVE TO VARS\n@"},
};

// A table, an index, a text file, a few variables and the routines the
// entries name; the entry's lines go where @ stands.
constexpr const char* kProgram = R"(PRIVATE x := "abc", arr := {3, 1, 2}, arr2 := {0, 0, 0}, buf := SPACE(4), total, v1, v2
STATIC h
PRIVATE i
h := FCREATE("H.TXT")
DBCREATE("OTHER", {{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}})
DBCREATE("SPARE", {{"NAME", "C", 10, 0}})
USE SPARE
INDEX ON NAME TO SPAREIX
USE
DBCREATE("CUST", {{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}, {"JOINED", "D", 8, 0}, {"NOTE", "M", 10, 0}})
USE OTHER NEW
APPEND BLANK
REPLACE NAME WITH "Ann", AGE WITH 5
USE CUST NEW
APPEND BLANK
REPLACE NAME WITH "Ann", AGE WITH 30
INDEX ON NAME TO CUSTNAME
COPY STRUCTURE EXTENDED TO STRU
@
FCLOSE(h)
PROCEDURE PROC1
FUNCTION UDF1
RETURN 0
)";

// Builds the program in three steps: the syntax is filled in, wrapped in the block it needs, and
// put where kProgram has its @. A routine goes to the end instead.
std::string program_for(const velkan::RefEntry& e) {
    std::string body = filled(e.name, e.syntax);
    // A routine definition placed at the @ would take the statements after it, such as FCLOSE(h),
    // into its own body. Searching backwards from position 0 tests whether the text starts with
    // the word.
    bool routine = body.rfind("PROCEDURE", 0) == 0 || body.rfind("FUNCTION", 0) == 0;
    // A name such as "X...Y" is looked up as X. Without dots the search gives npos and substr
    // keeps the whole name.
    std::string name = e.name.substr(0, e.name.find("..."));
    // The wrapper's @ is replaced by the filled lines: ELSE becomes IF .F., ELSE, ENDIF on three
    // lines. The wrapper is copied first because the map is const.
    if (auto it = kInsideBlocks.find(name); it != kInsideBlocks.end())
        body = std::string(it->second).replace(it->second.find('@'), 1, body);
    // A function's value is assigned so that the call forms a statement. kProgram does not use the
    // name x_, so the variables that other parts refer to keep their values.
    if (e.code == "FUN") body = "x_ := " + body;
    std::string program = kProgram;
    // The marker is looked for in kProgram before the body goes in, so an @ command in the body
    // cannot be taken for it.
    std::size_t at = program.find('@');
    // The marker is removed here and leaves an empty line, and the routine follows RETURN 0 of
    // UDF1 at the very end.
    if (routine) return program.replace(at, 1, "") + body + "\n";
    return program.replace(at, 1, body);
}

// The name is kept beside the program because the test compares it with the text of a refusal.
struct Entry {
    std::string name, program;
};

// Commands come first, then functions, each in the order parse_ref gives them. The programs are
// built here, so a missing filling is reported before the first one runs.
std::vector<Entry> all_entries() {
    std::vector<Entry> out;
    for (auto source : {velkan::shipped::commands(), velkan::shipped::functions()})
        for (const velkan::RefEntry& e : velkan::parse_ref(std::string(source)).entries)
            out.push_back({e.name, program_for(e)});
    return out;
}

TEST(ReferenceEntries, EachRunsOrIsRefusedByName) {
    // The setting lasts for the whole loop. The checks in the loop are EXPECTs, which do not leave
    // the test, so the unsetenv at the end is reached even after failures.
    setenv("VELKAN_PRINTER", "|cat > /dev/null", 1);  // a printer that takes everything
    for (const Entry& e : all_entries()) {
        // Besides the program, each run gets the files the fillings name: OLD.TXT for the source
        // and text files, and LIB.PRG for <procedure file>.
        ProgramRun run = run_files({{"MAIN.PRG", e.program}, {"OLD.TXT", "old\r\n"}, {"LIB.PRG", "PROCEDURE LIBPROC\n"}});
        std::string said = run.result.message;
        // A refusal may come from the run itself or as a diagnostic, so both texts are joined and
        // searched together.
        for (const lang::Diagnostic& d : run.result.errors) said += d.message + "\n";
        bool ran = run.result.status == 0 && run.result.errors.empty();
        // Refused by name: "SET FORMAT is not available" for SET FORMAT TO.
        std::size_t at = said.find(" is not available");
        // Cuts out the words between the last ": " and the refusal. From "MAIN.PRG:19: SET FORMAT
        // is not available" it takes "SET FORMAT"; with no ": " before it, the text is taken from
        // its start.
        std::size_t from = said.rfind(": ", at);
        std::string what = at == std::string::npos ? "" : said.substr(from == std::string::npos ? 0 : from + 2, at - (from == std::string::npos ? 0 : from + 2));
        // The refused name has to begin the entry's name. An empty text would begin any name, so
        // it is ruled out first.
        bool named = !what.empty() && e.name.rfind(what, 0) == 0;
        // Prints the generated program with the failure, since the filled-in lines are not to be
        // found in the reference itself.
        EXPECT_TRUE(ran || named) << e.name << ":\n" << e.program << "\n-> status " << run.result.status << ": " << said;
    }
    unsetenv("VELKAN_PRINTER");
}

}  // namespace
}  // namespace vk::test
