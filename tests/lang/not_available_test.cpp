// The reference tables against what the language builds: every entry is
// built or listed as not available, and --check says so for each listed one.
#include "lang/not_available.h"

#include <gtest/gtest.h>

#include <set>

#include "data/reference_source.h"
#include "data/shipped_data.h"
#include "lang/interpreter.h"
#include "lang/parse.h"
#include "lang_support.h"

namespace vk::test {
namespace {

// Holds the shipped reference tables against the language in both directions. entries() parses a
// table and keeps the entries of one code. Two tests walk those entries and ask whether a function
// is either built or listed, and whether a statement has a parser. The other two start from the
// lists of unavailable names and generate source from them: one big program that is only checked,
// then one short program per function that is run.
std::vector<velkan::RefEntry> entries(std::string_view source, std::string_view code) {
    std::vector<velkan::RefEntry> out;
    for (velkan::RefEntry& e : velkan::parse_ref(std::string(source)).entries)
        if (e.code == code) out.push_back(std::move(e));
    return out;
}

// "IF...ELSE" and "@...SAY" name statements by their first words.
std::string keywords_of(std::string name) {
    // Each pass turns three dots into one space, so the name shrinks and the loop ends:
    // "IF...ELSE" becomes "IF ELSE".
    for (std::size_t at; (at = name.find("...")) != std::string::npos;) name.replace(at, 3, " ");
    return name;
}

TEST(NotAvailable, EveryReferenceFunctionIsBuiltOrListed) {
    TestRuntime t;
    lang::Interpreter in(t.rt());  // registers the program's own functions
    for (const velkan::RefEntry& e : entries(velkan::shipped::functions(), "FUN")) {
        // Without a bracket find() gives npos, and substr then keeps the whole name.
        std::string name = upper(e.name.substr(0, e.name.find('(')));
        bool built = t.rt().procs().defined(name);
        bool listed = lang::unavailable_function(name) != nullptr;
        // Unequal means exactly one of the two: a function that is built but still listed fails
        // just as a forgotten one does.
        EXPECT_TRUE(built != listed) << name << (built ? " is built and listed" : " is neither built nor listed");
    }
}

TEST(NotAvailable, EveryReferenceStatementHasAParser) {
    // Comments are taken by the source reader; the inner parts of blocks
    // and procedure headers by the parser itself.
    const std::set<std::string> taken_before = {"*",    "&&",      "NOTE",  "CASE",      "OTHERWISE", "ELSE",
                                                "ELSEIF", "ENDIF", "ENDCASE", "ENDDO", "NEXT", "FUNCTION", "PROCEDURE"};
    for (std::string_view code : {"CMD", "SET"}) {
        for (const velkan::RefEntry& e : entries(velkan::shipped::commands(), code)) {
            std::string k = keywords_of(e.name);
            // Whole names are compared, so "ELSE" is skipped while "IF ELSE" is still looked up.
            if (taken_before.count(k)) continue;
            EXPECT_TRUE(lang::commands().knows(k)) << k;
        }
    }
}

TEST(NotAvailable, CheckReportsEachListedEntryAsAnError) {
    std::string source;
    std::vector<std::string> want;
    // Runs on through both loops, because the function lines follow the statement lines in one
    // source.
    int line = 0;
    for (const lang::Unavailable& u : lang::unavailable_statements()) {
        source += std::string(u.name) + " X\n";
        want.push_back("MAIN.PRG:" + std::to_string(++line) + ":1: error: " + lang::not_available_message(u, false));
    }
    for (const lang::Unavailable& u : lang::unavailable_functions()) {
        source += "x := " + std::string(u.name) + "()\n";
        // Column 6, because "x := " takes the first five.
        want.push_back("MAIN.PRG:" + std::to_string(++line) + ":6: error: " + lang::not_available_message(u, true));
    }
    TestRuntime t;
    std::vector<std::string> said;
    for (const lang::Diagnostic& d : lang::check_edited_text(t.rt(), source, "MAIN.PRG"))
        said.push_back(lang::format_diagnostic(d));
    // Sorting both sides leaves the order of the reports out of the comparison.
    std::sort(said.begin(), said.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(said, want);
}

TEST(NotAvailable, ACallOfAListedFunctionEndsTheRunSayingSo) {
    for (const lang::Unavailable& u : lang::unavailable_functions()) {
        // One run for each function, since the error ends the program before its third line.
        ProgramRun run = run_source("? \"start\"\nx := " + std::string(u.name) + "()\n? \"never\"");
        EXPECT_EQ(run.out, "start\n") << u.name;
        EXPECT_EQ(run.result.status, 1) << u.name;
        EXPECT_EQ(run.result.message, "MAIN.PRG:2: " + lang::not_available_message(u, true) + " in MAIN");
    }
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// The PARAMETERS note tells what a missing argument holds; a program shows it.
TEST(ReferenceNotes, ParametersSayWhatAMissingArgumentHolds) {
    std::string note;
    for (const velkan::RefEntry& e : entries(velkan::shipped::commands(), "CMD"))
        if (e.name == "PARAMETERS")
            for (const std::string& n : e.notes) note += n + " ";
    EXPECT_NE(note.find("holds NIL"), std::string::npos) << note;
    EXPECT_EQ(note.find(".F."), std::string::npos) << note;
    ProgramRun run = run_source("DO P WITH 1\nPROCEDURE P\nPARAMETERS a, b\n? a, b, PCOUNT()");
    EXPECT_EQ(run.out, "         1 NIL          1\n");
}

}  // namespace
}  // namespace vk::test
