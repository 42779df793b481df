// velkan --lsp driven through its pipes, one behaviour of the protocol a test.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "lsp/lsp_client.h"
#include "formats/dbf.h"
#include "support/test_support.h"

namespace vk::test {
namespace {

// Binary mode keeps line ends as given. The temporary stream closes at the end of the statement,
// so the text is handed to the file before the caller starts a server or announces a save.
void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A directory of programs and an empty data directory (shipped tables).
class LspTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so programs and tables written by one test do
    // not reach another.
    TempDir dir;
    TempDir data;
    std::string uri(const std::string& name) { return file_uri(dir.file(name)); }
    // The labels of the completion items at a position.
    static std::vector<std::string> labels(const json& reply) {
        std::vector<std::string> out;
        for (const json& item : reply["result"]["items"]) out.push_back(item["label"]);
        return out;
    }
    // The pointer leads into reply and lives no longer than it: assigning a new reply to the same
    // variable ends it, and with a temporary reply it may be used within that one statement. Null
    // when no item has the label.
    static const json* item(const json& reply, const std::string& label) {
        for (const json& i : reply["result"]["items"])
            if (i["label"] == label) return &i;
        return nullptr;
    }
};

TEST_F(LspTest, LifecycleAndProtocolErrors) {
    {
        LspClient early(dir.path(), data.path(), 0, false);
        EXPECT_EQ(early.request("textDocument/hover", at(uri("A.PRG"), 0, 0))["error"]["code"], -32002);
        EXPECT_EQ(early.close_input(), 1);  // no shutdown: status 1
    }
    LspClient c(dir.path(), data.path());
    const json& caps = c.initialize_result["capabilities"];
    EXPECT_EQ(caps["positionEncoding"], "utf-16");
    EXPECT_EQ(caps["textDocumentSync"]["change"], 2);
    for (const char* p : {"completionProvider", "hoverProvider", "signatureHelpProvider", "definitionProvider",
                          "referencesProvider", "documentSymbolProvider", "workspaceSymbolProvider"})
        EXPECT_TRUE(caps.contains(p)) << p;
    // The protocol's codes tell the failures apart: -32601 for an unknown method, -32602 for
    // parameters that do not fit, be it a document not open or a textDocument that is a number.
    EXPECT_EQ(c.request("no/such", json::object())["error"]["code"], -32601);
    EXPECT_EQ(c.request("textDocument/hover", at(uri("NOTOPEN.PRG"), 0, 0))["error"]["code"], -32602);
    EXPECT_EQ(c.request("textDocument/hover", {{"textDocument", 5}})["error"]["code"], -32602);
    // The length matches the five bytes of the body, so the framing stays whole and the JSON alone
    // is broken; the server can find the start of the next message.
    c.send_raw("Content-Length: 5\r\n\r\n{oops");
    // The error carries a null id, which request() would match with no number, so it is fetched as
    // a notification.
    json bad = c.take_notification([](const json& m) { return m.contains("error"); });
    EXPECT_EQ(bad["error"]["code"], -32700);
    EXPECT_TRUE(bad["id"].is_null());
    // A change of a document never opened is told in the log, not answered.
    c.notify("textDocument/didChange", {{"textDocument", {{"uri", uri("NOTOPEN.PRG")}, {"version", 2}}},
                                        {"contentChanges", {{{"text", "x"}}}}});
    json logged = c.take_notification([](const json& m) { return m.value("method", "") == "window/logMessage"; });
    EXPECT_NE(logged["params"]["message"].get<std::string>().find("not open"), std::string::npos) << logged.dump();
    // The server still serves after the bad messages.
    EXPECT_TRUE(c.request("workspace/symbol", {{"query", ""}}).contains("result"));
    EXPECT_TRUE(c.request("shutdown", json::object())["result"].is_null());
    EXPECT_EQ(c.request("workspace/symbol", {{"query", ""}})["error"]["code"], -32600);
    c.notify("exit", json::object());
    // finish() would send shutdown a second time. Here exit is already on its way, and closing the
    // input leads straight to the wait for the status, 0 because shutdown came first.
    EXPECT_EQ(c.close_input(), 0);
}

TEST_F(LspTest, DiagnosticsFollowChangesInUtf16Columns) {
    LspClient c(dir.path(), data.path());
    std::string u = uri("A.PRG");
    // "é" and "𝄞" stand before the error: the column counts UTF-16 units.
    // "𝄞" has no CP437 form, which is an error of its own.
    c.open(u, "? \"\xC3\xA9\xF0\x9D\x84\x9E\", 1 +\nx := SUBSTR(\"abc\", 1)\n");
    json d = c.diagnostics_for(u);
    // The order counts: the unfinished expression comes first, although the character without a
    // CP437 form stands further left.
    ASSERT_EQ(d.size(), 2u) << d.dump();
    EXPECT_EQ(d[0]["severity"], 1);
    EXPECT_EQ(d[0]["source"], "velkan");
    // The opening quote is column 2, é 3, 𝄞 4 and 5 as a surrogate pair, the closing quote 6, the
    // comma 7, the 1 stands at 9 and the + at 11, so the line ends at 12. Counted in UTF-8 bytes
    // it would be 15.
    EXPECT_EQ(d[0]["range"]["start"], json::parse(R"({"line":0,"character":12})"));  // after "? "é𝄞", 1 +"
    EXPECT_EQ(d[1]["range"], json::parse(R"({"start":{"line":0,"character":4},"end":{"line":0,"character":6}})"));
    EXPECT_NE(d[1]["message"].get<std::string>().find("has no code page 437 form"), std::string::npos);

    // An incremental change mends the line (the " +" after the pair goes);
    // then a full change breaks another.
    c.notify("textDocument/didChange", {{"textDocument", {{"uri", u}, {"version", 2}}},
                                        {"contentChanges", {{{"range", {{"start", {{"line", 0}, {"character", 4}}},
                                                                        {"end", {{"line", 0}, {"character", 6}}}}},
                                                             {"text", "x"}},
                                                            {{"range", {{"start", {{"line", 0}, {"character", 9}}},
                                                                        {"end", {{"line", 0}, {"character", 11}}}}},
                                                             {"text", ""}}}}});
    // The changes apply in order, and the second counts its columns in the text the first has
    // left. Putting x for the two units of 𝄞 shortens the line from 12 to 11, so the " +" now
    // stands at 9 to 11 and not at 10 to 12; removing it leaves ? "éx", 1.
    EXPECT_EQ(c.diagnostics_for(u), json::array());
    c.notify("textDocument/didChange", {{"textDocument", {{"uri", u}, {"version", 3}}},
                                        {"contentChanges", {{{"text", "IF .T.\n? 1\n"}}}}});
    // A change without a range replaces the whole text. The IF is never closed, so the message
    // must name the missing ENDIF.
    d = c.diagnostics_for(u);
    ASSERT_EQ(d.size(), 1u) << d.dump();
    EXPECT_NE(d[0]["message"].get<std::string>().find("ENDIF"), std::string::npos) << d.dump();

    // A call nothing defines is a warning; a character without a CP437 form an error.
    c.notify("textDocument/didChange", {{"textDocument", {{"uri", u}, {"version", 4}}},
                                        {"contentChanges", {{{"text", "x := NOWHERE(1)\n? \"\xE2\x82\xAC\"\n"}}}}});
    d = c.diagnostics_for(u);
    ASSERT_EQ(d.size(), 2u) << d.dump();
    // Severity 2 is a warning, 1 an error. NOWHERE fills columns 5 to 11 of the first line, and a
    // range ends one past its last character, hence 12.
    EXPECT_EQ(d[0]["severity"], 2);
    EXPECT_EQ(d[0]["range"], json::parse(R"({"start":{"line":0,"character":5},"end":{"line":0,"character":12}})"));
    EXPECT_EQ(d[1]["severity"], 1);
    EXPECT_EQ(d[1]["range"]["start"], json::parse(R"({"line":1,"character":3})"));
    // Closing clears what was shown.
    c.notify("textDocument/didClose", {{"textDocument", {{"uri", u}}}});
    EXPECT_EQ(c.diagnostics_for(u), json::array());
    EXPECT_EQ(c.finish(), 0);
}

TEST_F(LspTest, ChangesInQuickSuccessionAreCheckedOnce) {
    // A debounce of 300 ms, where the other tests use 0: long enough for the five changes below to
    // arrive before the check runs.
    LspClient c(dir.path(), data.path(), 300);
    std::string u = uri("A.PRG");
    c.open(u, "? 1\n");
    EXPECT_EQ(c.diagnostics_for(u), json::array());
    // Versions 2 to 5 hold an unfinished expression and version 6 alone is whole, so a check run
    // too early would show itself by a finding as well as by its version.
    for (int v = 2; v <= 6; ++v)
        c.notify("textDocument/didChange",
                 {{"textDocument", {{"uri", u}, {"version", v}}},
                  {"contentChanges", {{{"text", v < 6 ? "? 1 +\n" : "? " + std::to_string(v) + "\n"}}}}});
    json n = c.take_notification([&](const json& m) { return m.value("method", "") == "textDocument/publishDiagnostics"; });
    ASSERT_FALSE(n.is_null());
    EXPECT_EQ(n["params"]["version"], 6);
    EXPECT_EQ(n["params"]["diagnostics"], json::array());
    // 700 ms is more than twice the debounce, so a second check still pending would have published
    // by then.
    EXPECT_TRUE(c.diagnostics_for(u, 700).is_null());  // and only once
}

TEST_F(LspTest, SaveRechecksTheFilesThatCallAChangedProcedure) {
    write_file(dir.file("MAIN.PRG"), "DO SHOWIT\nx := TWICE(2)\n");
    write_file(dir.file("LIB.PRG"), "PROCEDURE SHOWIT\n? 1\nRETURN\nFUNCTION TWICE(n)\nRETURN n * 2\n");
    write_file(dir.file("OTHER.PRG"), "? 1\n");
    LspClient c(dir.path(), data.path());
    c.open(uri("MAIN.PRG"), "DO SHOWIT\nx := TWICE(2)\n");
    EXPECT_EQ(c.diagnostics_for(uri("MAIN.PRG")), json::array());  // LIB.PRG defines both
    // The library without TWICE; SHOWIT stays, so one finding is expected in MAIN.PRG and not two.
    std::string lib = "PROCEDURE SHOWIT\n? 1\nRETURN\n";
    c.open(uri("LIB.PRG"), "PROCEDURE SHOWIT\n? 1\nRETURN\nFUNCTION TWICE(n)\nRETURN n * 2\n");
    c.diagnostics_for(uri("LIB.PRG"));
    c.notify("textDocument/didChange", {{"textDocument", {{"uri", uri("LIB.PRG")}, {"version", 2}}},
                                        {"contentChanges", {{{"text", lib}}}}});
    // The disk must hold the new text before didSave is sent, as an editor writes first and tells
    // the server afterwards.
    write_file(dir.file("LIB.PRG"), lib);
    c.notify("textDocument/didSave", {{"textDocument", {{"uri", uri("LIB.PRG")}}}});
    json d = c.diagnostics_for(uri("MAIN.PRG"));
    ASSERT_EQ(d.size(), 1u) << d.dump();
    EXPECT_EQ(d[0]["message"], "no procedure or function TWICE is defined");
    EXPECT_EQ(d[0]["range"]["start"]["line"], 1);
    // OTHER.PRG calls nothing of LIB.PRG: it is left alone.
    EXPECT_TRUE(c.diagnostics_for(uri("OTHER.PRG"), 300).is_null());
}

TEST_F(LspTest, CompletionOffersCommandsFunctionsProceduresAndDefines) {
    write_file(dir.file("LIB.PRG"), "* Adds the tax.\nFUNCTION ADDTAX(amount, rate)\nRETURN amount * rate\n");
    LspClient c(dir.path(), data.path());
    std::string u = uri("A.PRG");
    c.open(u, "#define TAXRATE 1.2\n? SUBS\nset co\nx := ADDT\ny := TAXR\n? \"SUBS\n  subs\n? [SUBS\nx := 1 && SUBS\n");

    json r = c.request("textDocument/completion", at(u, 1, 6));
    // The cursor stands behind SUBS, columns 2 to 5. insertTextFormat 2 marks a snippet: ${1:text}
    // is a stop the editor's user can step through, with text as its placeholder. The edit starts
    // at 2 so that SUBS is replaced and not doubled.
    const json* substr = item(r, "SUBSTR");
    ASSERT_NE(substr, nullptr) << r.dump();
    EXPECT_EQ((*substr)["insertTextFormat"], 2);
    EXPECT_EQ((*substr)["textEdit"]["newText"], "SUBSTR(${1:text}, ${2:start}, ${3:count})");
    EXPECT_EQ((*substr)["textEdit"]["range"]["start"]["character"], 2);
    EXPECT_NE((*substr)["documentation"]["value"].get<std::string>().find("characters of the text"),
              std::string::npos);
    EXPECT_EQ(item(r, "USE"), nullptr);  // not at a statement's start

    r = c.request("textDocument/completion", at(u, 2, 6));
    const json* color = item(r, "SET COLOR TO");
    ASSERT_NE(color, nullptr) << r.dump();
    EXPECT_EQ((*color)["textEdit"]["range"]["start"]["character"], 0);  // the whole "set co"
    // rfind with position 0 tests for a prefix. The command follows the lower case of what was
    // typed.
    EXPECT_EQ((*color)["textEdit"]["newText"].get<std::string>().rfind("set color to ", 0), 0u);
    // Kind 14 is a keyword in the protocol. With set co typed, commands that do not start with SET
    // CO must stay out.
    for (const json& i : r["result"]["items"])
        if (i["kind"] == 14) {
            EXPECT_EQ(i["label"].get<std::string>().rfind("SET CO", 0), 0u) << i["label"];
        }

    r = c.request("textDocument/completion", at(u, 3, 9));
    const json* user = item(r, "ADDTAX");
    ASSERT_NE(user, nullptr) << r.dump();
    EXPECT_EQ((*user)["textEdit"]["newText"], "ADDTAX(${1:amount}, ${2:rate})");
    EXPECT_NE((*user)["documentation"]["value"].get<std::string>().find("Adds the tax."), std::string::npos);

    r = c.request("textDocument/completion", at(u, 4, 9));
    ASSERT_NE(item(r, "TAXRATE"), nullptr) << r.dump();
    EXPECT_EQ((*item(r, "TAXRATE"))["detail"], "#define TAXRATE 1.2");

    // Nothing inside a text, a [text] or a comment.
    for (auto [line, character] : {std::pair{5, 7}, {7, 7}, {8, 14}})
        EXPECT_EQ(labels(c.request("textDocument/completion", at(u, line, character))), std::vector<std::string>{})
            << line;
    r = c.request("textDocument/completion", at(u, 6, 6));
    ASSERT_NE(item(r, "SUBSTR"), nullptr);
    EXPECT_EQ((*item(r, "SUBSTR"))["textEdit"]["newText"], "substr(${1:text}, ${2:start}, ${3:count})");
}

TEST_F(LspTest, HoverAndSignatureHelp) {
    LspClient c(dir.path(), data.path());
    std::string u = uri("A.PRG");
    c.open(u, "#define LIMIT 10\nUSE cust\nx := SUBSTR(\"abc\", 1, LIMIT)\ny := HALF(4, x)\n"
              "RETURN\n\n* Gives half the number.\n* (rounded down)\nFUNCTION HALF(n, dummy)\nRETURN INT(n / 2)\n"
              "@ 1, 2 SAY n GET dummy\nDO WHILE .T.\nENDDO\nUSE cust ;\n   ALIAS c NEW\nIF (x)\nENDIF\n");
    // Lines and characters count from zero in the text above, where the empty line is 5 and HALF's
    // header 8. contains is looked for within the hover text, so the rest of that text is left
    // open.
    struct Case {
        int line, character;
        const char* contains;
    } cases[] = {
        {1, 1, "USE <file>"},
        {2, 7, "SUBSTR(<text>, <start>, <count>)"},
        {2, 25, "#define LIMIT 10"},
        {3, 6, "FUNCTION HALF(n, dummy)"},
        {3, 6, "Gives half the number.\n(rounded down)"},
        {10, 14, "@ <row>, <col> GET <variable>"},  // the clause under the cursor
        {11, 4, "DO WHILE <condition>"},
        {14, 4, "USE <file>"},  // a keyword on a continued line: the statement's, not ALIAS()
        {14, 13, "USE <file>"},  // a word standing alone
        {15, 0, "IF <condition>"},  // IF (x) is the statement, not a call
    };
    for (const Case& k : cases) {
        json h = c.request("textDocument/hover", at(u, k.line, k.character));
        ASSERT_TRUE(h["result"].is_object()) << k.line << ":" << k.character << " " << h.dump();
        EXPECT_NE(h["result"]["contents"]["value"].get<std::string>().find(k.contains), std::string::npos)
            << h.dump();
    }
    EXPECT_TRUE(c.request("textDocument/hover", at(u, 5, 0))["result"].is_null());  // an empty line
    EXPECT_TRUE(c.request("textDocument/hover", at(u, 13, 5))["result"].is_null());  // USE's file is no keyword of it

    // The cursor at 19 stands behind the first comma, so the second parameter is active, numbered
    // 1 from zero.
    json s = c.request("textDocument/signatureHelp", at(u, 2, 19));  // SUBSTR("abc", |
    ASSERT_TRUE(s["result"].is_object()) << s.dump();
    EXPECT_EQ(s["result"]["activeParameter"], 1);
    const json& sig = s["result"]["signatures"][0];
    EXPECT_EQ(sig["label"], "SUBSTR(text, start, count)");
    // Offsets into the label, the end exclusive: SUBSTR( takes 0 to 6, text 7 to 10, the comma and
    // blank 11 and 12, so start fills 13 to 17.
    EXPECT_EQ(sig["parameters"][1]["label"], json::parse("[13, 18]"));  // "start"
    s = c.request("textDocument/signatureHelp", at(u, 3, 12));  // HALF(4, |
    EXPECT_EQ(s["result"]["signatures"][0]["label"], "HALF(n, dummy)");
    EXPECT_EQ(s["result"]["activeParameter"], 1);
    EXPECT_TRUE(c.request("textDocument/signatureHelp", at(u, 1, 3))["result"].is_null());
    // A function that takes its arguments by PARAMETERS.
    c.open(uri("B.PRG"), "? PAIR(1, 2)\nFUNCTION PAIR\nPARAMETERS first, second\nRETURN first\n");
    // PAIR's header names no parameters; the label must come from the PARAMETERS line below it.
    s = c.request("textDocument/signatureHelp", at(uri("B.PRG"), 0, 10));
    EXPECT_EQ(s["result"]["signatures"][0]["label"], "PAIR(first, second)") << s.dump();
    EXPECT_EQ(s["result"]["activeParameter"], 1);
}

TEST_F(LspTest, DefinitionsAcrossFiles) {
    write_file(dir.file("LIB.PRG"), "FUNCTION TWICE(n)\nRETURN n * 2\n");
    write_file(dir.file("REPORT.PRG"), "? 'report'\n");
    ::mkdir(dir.file("procs").c_str(), 0755);
    write_file(dir.file("procs/TOOLS.PRG"), "PROCEDURE TOOL\nRETURN\n");
    LspClient c(dir.path(), data.path());
    std::string u = uri("A.PRG");
    // The text names the procedure file in lower case, with a backslash and no extension, while
    // the file on disk is procs/TOOLS.PRG; the case for TOOL expects that file all the same.
    c.open(u, "#define LIMIT 3\nSET PROCEDURE TO procs\\tools\nx := TWICE(LIMIT)\nDO REPORT\nDO TOOL\n"
              "DO LOCALP\nPROCEDURE LOCALP\nRETURN\n");
    // def_line and def_char point at the name and not the keyword: FUNCTION and a blank put TWICE
    // at 9, PROCEDURE and a blank put TOOL at 10. REPORT.PRG declares nothing, so its start, 0 and
    // 0, stands for it.
    struct Case {
        int line, character;
        std::string file;
        int def_line, def_char;
    } cases[] = {
        {2, 6, "LIB.PRG", 0, 9},          // a function of another file
        {2, 13, "A.PRG", 0, 8},           // a #define
        {3, 4, "REPORT.PRG", 0, 0},       // DO NAME: NAME.PRG
        {4, 4, "procs/TOOLS.PRG", 0, 10},  // a SET PROCEDURE file
        {5, 4, "A.PRG", 6, 10},           // the file's own procedure
    };
    for (const Case& k : cases) {
        json d = c.request("textDocument/definition", at(u, k.line, k.character))["result"];
        ASSERT_TRUE(d.is_array() && !d.empty()) << k.line << ":" << k.character << " " << d.dump();
        EXPECT_EQ(d[0]["uri"], uri(k.file)) << d.dump();
        EXPECT_EQ(d[0]["range"]["start"], json({{"line", k.def_line}, {"character", k.def_char}})) << d.dump();
    }
    EXPECT_TRUE(c.request("textDocument/definition", at(u, 2, 1))["result"].is_null());  // x: no procedure
}

TEST_F(LspTest, ReferencesAndSymbols) {
    write_file(dir.file("LIB.PRG"), "FUNCTION TWICE(n)\nRETURN n * 2\nPROCEDURE UNUSED\nRETURN\n");
    LspClient c(dir.path(), data.path());
    std::string u = uri("A.PRG");
    c.open(u, "x := TWICE(1)\ny := twice(x) + TWICE(2)\nPROCEDURE HELPER\nRETURN\n#define TOP 1\n");
    json r = c.request("textDocument/references",
                       {{"textDocument", {{"uri", u}}}, {"position", {{"line", 1}, {"character", 6}}},
                        {"context", {{"includeDeclaration", true}}}})["result"];
    ASSERT_EQ(r.size(), 4u) << r.dump();
    std::vector<std::pair<std::string, int>> places;
    for (const json& l : r) places.push_back({l["uri"], l["range"]["start"]["line"]});
    EXPECT_NE(std::find(places.begin(), places.end(), std::make_pair(uri("LIB.PRG"), 0)), places.end());
    EXPECT_EQ(std::count(places.begin(), places.end(), std::make_pair(uri("A.PRG"), 1)), 2);

    json outline = c.request("textDocument/documentSymbol", {{"textDocument", {{"uri", u}}}})["result"];
    // x and y are assigned without a declaration and do not appear in the outline.
    ASSERT_EQ(outline.size(), 2u) << outline.dump();
    EXPECT_EQ(outline[0]["name"], "HELPER");
    EXPECT_EQ(outline[0]["selectionRange"]["start"], json({{"line", 2}, {"character", 10}}));
    EXPECT_EQ(outline[1]["name"], "TOP");

    json ws = c.request("workspace/symbol", {{"query", "wic"}})["result"];
    // wic lies in the middle of TWICE and in another case, so the query matches as a part of the
    // name and not as a prefix.
    ASSERT_EQ(ws.size(), 1u) << ws.dump();
    EXPECT_EQ(ws[0]["name"], "TWICE");
    EXPECT_EQ(ws[0]["location"]["uri"], uri("LIB.PRG"));
    // Three is the number of routines: TWICE, UNUSED and HELPER. The #define TOP, listed in the
    // outline, does not add to it.
    EXPECT_EQ(c.request("workspace/symbol", {{"query", ""}})["result"].size(), 3u);
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// A COMAND table of the data directory takes the place of the shipped one;
// FUNCT, missing there, still comes from the shipped copy.
TEST_F(LspTest, ReferenceTablesOfTheDataDirectory) {
    {
        // The inner block ends the life of t before the bytes are read back and the server starts.
        std::vector<FieldDesc> fields = {{"COMAND", 'C', 20}, {"CODE", 'C', 3}, {"STRUC", 'C', 120}};
        DbfFile t = DbfFile::create(data.file("COMAND.DBF"), fields, Date{2460000});
        // s must be no longer than n: the subtraction is unsigned and would wrap to a huge count.
        auto pad = [](std::string s, std::size_t n) { return s.append(n - s.size(), ' '); };
        // A raw record: one leading blank, which in the DBF format marks a record not deleted,
        // then the fields at full width, 1 + 20 + 3 + 120 = 144 bytes.
        t.append(" " + pad("ZAPALL", 20) + "CMD" + pad("ZAPALL <what>", 120), Date{2460000});
    }
    auto table_bytes = [&] {
        std::ifstream in(data.file("COMAND.DBF"), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::string before = table_bytes();
    LspClient c(dir.path(), data.path());
    std::string u = uri("A.PRG");
    c.open(u, "ZAP\nUSE\nx := SUBS\n");
    json r = c.request("textDocument/completion", at(u, 0, 3));
    ASSERT_NE(item(r, "ZAPALL"), nullptr) << r.dump();
    EXPECT_EQ((*item(r, "ZAPALL"))["textEdit"]["newText"], "ZAPALL ${1:what}");
    // The whole shipped table gives way, not single rows: USE is no longer offered because the new
    // table lacks it.
    EXPECT_EQ(item(c.request("textDocument/completion", at(u, 1, 3)), "USE"), nullptr);
    EXPECT_NE(item(c.request("textDocument/completion", at(u, 2, 9)), "SUBSTR"), nullptr);
    EXPECT_EQ(c.finish(), 0);
    // Compared after the server has exited, so a write made at shutdown would show too.
    EXPECT_EQ(table_bytes(), before);  // only read
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// Variables: those the routine declares, the file's and the PUBLICs of the
// other files are completed, shown, found and listed where they are seen.
TEST_F(LspTest, VariablesOfTheRoutineTheFileAndThePublics) {
    write_file(dir.file("SETUP.PRG"), "PUBLIC gCompany\ngCompany := 'Acme'\n");
    LspClient c(dir.path(), data.path());
    std::string u = uri("A.PRG");
    c.open(u,
           "STATIC sCount := 0\n"                          // 0
           "FUNCTION TOTAL(nPrice, nQty)\n"                // 1
           "   LOCAL nSum := nPrice * nQty, aList[3]\n"    // 2
           "   sCount++\n"                                 // 3
           "   ? gCompany, nSu\n"                          // 4
           "RETURN nSum\n"                                 // 5
           "PROCEDURE OTHER\n"                             // 6
           "   LOCAL nSum\n"                               // 7
           "   nSum := 1\n"                                // 8
           "RETURN\n");                                    // 9
    // Completion of "nSu" on line 4.
    json r = c.request("textDocument/completion", at(u, 4, 17));
    // Character 17 lies between the S and the u of nSu, so the prefix before the cursor is nS.
    ASSERT_NE(item(r, "nSum"), nullptr) << r.dump();
    EXPECT_EQ((*item(r, "nSum"))["kind"], 6);
    EXPECT_EQ((*item(r, "nSum"))["detail"], "LOCAL nSum := nPrice * nQty, aList[3]");
    // With nothing typed yet (after "? "): every variable seen there.
    std::vector<std::string> seen = labels(c.request("textDocument/completion", at(u, 4, 5)));
    for (const char* want : {"nPrice", "nQty", "nSum", "aList", "sCount", "gCompany"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), want), seen.end()) << want;

    // TOTAL and OTHER both declare nSum. The first two cases ask for the same name from each
    // routine and must land on different lines, 2 and 7.
    struct Def {
        int line, character;
        std::string file;
        int def_line, def_char;
    } defs[] = {
        {5, 8, "A.PRG", 2, 9},       // nSum of TOTAL
        {8, 4, "A.PRG", 7, 9},       // nSum of OTHER: its own
        {3, 4, "A.PRG", 0, 7},       // the file's STATIC
        {2, 22, "A.PRG", 1, 15},     // a parameter of the header
        {4, 6, "SETUP.PRG", 0, 7},   // a PUBLIC of another file
    };
    for (const Def& d : defs) {
        json got = c.request("textDocument/definition", at(u, d.line, d.character))["result"];
        ASSERT_TRUE(got.is_array() && !got.empty()) << d.line << ":" << d.character << " " << got.dump();
        EXPECT_EQ(got[0]["uri"], uri(d.file));
        EXPECT_EQ(got[0]["range"]["start"], json({{"line", d.def_line}, {"character", d.def_char}})) << got.dump();
    }

    json h = c.request("textDocument/hover", at(u, 5, 8));
    EXPECT_NE(h["result"]["contents"]["value"].get<std::string>().find("LOCAL of TOTAL"), std::string::npos)
        << h.dump();

    // The references of TOTAL's nSum stay in TOTAL.
    json refs = c.request("textDocument/references",
                          {{"textDocument", {{"uri", u}}}, {"position", {{"line", 5}, {"character", 8}}},
                           {"context", {{"includeDeclaration", true}}}})["result"];
    std::vector<int> lines;
    for (const json& l : refs) lines.push_back(l["range"]["start"]["line"]);
    EXPECT_EQ(lines, (std::vector<int>{2, 5})) << refs.dump();

    // The outline lists each routine's variables under it, the file's at the top.
    json outline = c.request("textDocument/documentSymbol", {{"textDocument", {{"uri", u}}}})["result"];
    ASSERT_GE(outline.size(), 3u) << outline.dump();
    std::vector<std::string> total;
    for (const json& s : outline[0]["children"]) total.push_back(s["name"]);
    EXPECT_EQ(outline[0]["name"], "TOTAL");
    EXPECT_EQ(total, (std::vector<std::string>{"nPrice", "nQty", "nSum", "aList"}));
    EXPECT_EQ(outline[2]["name"], "sCount");
}

// A declaration continued over lines with ';' is shown and completed as the whole statement.
TEST_F(LspTest, AContinuedDeclarationShowsItsWholeStatement) {
    LspClient c(dir.path(), data.path());
    std::string u = uri("A.PRG");
    c.open(u,
           "PROCEDURE THIRD\n"     // 0
           "   LOCAL nOne, ;\n"    // 1
           "      nTwo := 2\n"     // 2
           "   ? nOne, nTwo\n"     // 3
           "RETURN\n");            // 4
    for (int character : {5, 11}) {  // nOne on the first line, nTwo on the continued one
        json h = c.request("textDocument/hover", at(u, 3, character));
        // Both names give the same text. The indentation of each line is dropped, while the ; and
        // the line break stay.
        EXPECT_NE(h["result"]["contents"]["value"].get<std::string>().find("```xbase\nLOCAL nOne, ;\nnTwo := 2\n```"),
                  std::string::npos)
            << h.dump();
    }
}

}  // namespace
}  // namespace vk::test
