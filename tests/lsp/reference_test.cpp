/*
 * Checks how the reference turns syntax lines into editor snippets and how it finds functions and
 * commands in the shipped tables.
 */
#include "lsp/reference.h"

#include <gtest/gtest.h>

namespace vk::lsp {
namespace {

TEST(Snippet, PlaceholdersBecomeTabStopsAndSemicolonsLines) {
    struct Case {
        const char* syntax;
        const char* snippet;
    } cases[] = {
        {"SUBSTR(<text>, <start>, <count>)", "SUBSTR(${1:text}, ${2:start}, ${3:count})"},
        {"DO WHILE <condition>;   <statements>;ENDDO", "DO WHILE ${1:condition}\n   ${2:statements}\nENDDO"},
        {"PROCEDURE <name>;RETURN <name>", "PROCEDURE ${1:name}\nRETURN ${1:name}"},  // one stop, twice
        {"IF pick <> 0", "IF pick <> 0"},
        {"? $x} \\", "? \\$x\\} \\\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(snippet_of(c.syntax), c.snippet) << c.syntax;
    EXPECT_EQ(placeholders("AT(<search>, <text>) <> 0"), (std::vector<std::string>{"search", "text"}));
}

// Lookups ignore case and accept shortened words, so "colo" still finds SET COLOR TO; an unknown
// name gives null.
TEST(Reference, ShippedTablesFindFunctionsAndCommands) {
    Reference r = Reference::shipped();
    ASSERT_NE(r.function("substr"), nullptr);
    EXPECT_EQ(r.function("substr")->word(), "SUBSTR");
    EXPECT_EQ(r.function("NOSUCHFN"), nullptr);
    struct Case {
        const char* statement;
        const char* command;  // "" none
    } cases[] = {
        {"USE customer INDEX cust", "USE"},
        {"set colo to w/n", "SET COLOR TO"},
        {"@ 1, 2 SAY 'x' GET y", "@...SAY"},
        {"DO WHILE .T.", "DO WHILE"},
        {"xyzzy", ""},
    };
    for (const Case& c : cases) {
        const RefItem* found = r.command_of(c.statement);
        // A null result is compared as "", the table's sign for no command.
        EXPECT_EQ(found ? found->name : "", c.command) << c.statement;
    }
}

}  // namespace
}  // namespace vk::lsp
