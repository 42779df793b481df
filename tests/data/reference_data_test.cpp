// Guards the shipped reference tables and help text: the loader turns the
// .ref files into the COMAND and FUNCT tables (names of 20 characters,
// syntax texts of 120, a 3-character code), the editor types a syntax text
// as keys and shows notes and help in 77-column windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/reference_source.h"
#include "support/test_support.h"

namespace {

using velkan::parse_ref;
using velkan::RefFile;
using Entry = velkan::RefEntry;

// substr stops at the end of the text, so a text shorter than the prefix compares unequal and
// nothing is read out of range.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// An empty text counts as blank too, because all_of holds on an empty range. The unsigned char
// parameter keeps bytes above 0x7F from reaching isspace as negative numbers, which it does not
// accept.
bool blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

std::string data_file(const std::string& name) {
    return vk::test::read_file(std::string(VELKAN_SOURCE_DIR) + "/data/" + name);
}

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + "\n";
    return s;
}

TEST(RefFormat, ParsesEntriesAndReportsMalformedOnes) {
    const std::string fixture =
        "# comment\n"
        "\n"
        "=== DO WHILE\n"
        "code: CMD\n"
        "syntax: DO WHILE <condition>;   <statements>;ENDDO\n"
        "note: first line\n"
        "note:\n"
        "note: third line\n"
        "=== NO SYNTAX\n"
        "code: CMD\n"
        "code: SET\n"
        "stray text\n"
        "=== NO CODE\n"
        "syntax: X \xE9\n";
    RefFile f = parse_ref(fixture);
    // Malformed entries are kept, so three headings give three entries. This is an ASSERT because
    // the lines below index into the list.
    ASSERT_EQ(f.entries.size(), 3u);
    EXPECT_EQ(f.entries[0].name, "DO WHILE");
    EXPECT_EQ(f.entries[0].code, "CMD");
    EXPECT_EQ(f.entries[0].syntax, "DO WHILE <condition>;   <statements>;ENDDO");
    // A bare "note:" is an empty line of the notes and keeps its place between the others.
    EXPECT_EQ(f.entries[0].notes, (std::vector<std::string>{"first line", "", "third line"}));
    // What an entry lacks is listed after the errors inside that entry, although it carries the
    // smaller number of the heading: 9 comes after 12, and 13 after 14. The comparison is of whole
    // vectors, so the order matters.
    EXPECT_EQ(f.errors, (std::vector<std::string>{
                            "line 11: second code line",
                            "line 12: unrecognised line: stray text",
                            "line 9: entry 'NO SYNTAX' has no syntax",
                            "line 14: character outside printable ASCII",
                            "line 13: entry 'NO CODE' has no code",
                        }));
}

// One row per reference file: the codes it may hold, the code of its plain
// entries and of its skeletons, and how many plain entries it must offer.
struct RefCase {
    const char* file;
    std::set<std::string> codes;
    std::set<std::string> plain_codes;
    std::string skeleton_code;
    size_t min_plain;
    bool names_end_in_parens;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefCase; without it a failing case would be printed as raw bytes.
void PrintTo(const RefCase& c, std::ostream* os) { *os << c.file; }

class ReferenceFile : public ::testing::TestWithParam<RefCase> {};

TEST_P(ReferenceFile, EveryEntryFitsTheTableAndTypesWell) {
    const RefCase& c = GetParam();
    RefFile f = parse_ref(data_file(c.file));
    EXPECT_TRUE(f.errors.empty()) << join(f.errors);

    std::map<std::string, int> first_line;
    size_t plain = 0, skeletons = 0;
    for (const Entry& e : f.entries) {
        // The trace is added to every failure in this pass of the loop, so the checks below need
        // not name the entry themselves.
        SCOPED_TRACE(std::string(c.file) + " line " + std::to_string(e.line) + " '" + e.name + "'");
        EXPECT_FALSE(e.name.empty());
        EXPECT_LE(e.name.size(), 20u);
        // The browser's letter search seeks the typed letter in upper case.
        std::string upper = e.name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
        EXPECT_EQ(e.name, upper);
        // The test for an empty name comes first because front() and back() are undefined on an
        // empty string; the empty name itself has already failed above.
        EXPECT_TRUE(e.name.empty() || (e.name.front() != ' ' && e.name.back() != ' ')) << "blank at an end";
        EXPECT_EQ(e.code.size(), 3u);
        EXPECT_TRUE(c.codes.count(e.code)) << "code '" << e.code << "'";
        EXPECT_FALSE(blank(e.syntax));
        EXPECT_LE(e.syntax.size(), 120u);
        EXPECT_TRUE(e.syntax.empty() || e.syntax.back() != ' ') << "trailing blank is cut when stored";
        EXPECT_FALSE(e.notes.empty()) << "no notes";
        for (const std::string& n : e.notes) EXPECT_LE(n.size(), 77u) << n;
        // More than two characters are asked for, so that a name of "()" alone does not pass.
        if (c.names_end_in_parens) {
            EXPECT_TRUE(e.name.size() > 2 && e.name.ends_with("()"));
        }
        // emplace leaves an existing entry alone, so for a repeated name it->second is the line of
        // the first use, while the trace gives the line of the second.
        auto [it, fresh] = first_line.emplace(e.name, e.line);
        EXPECT_TRUE(fresh) << "name also used at line " << it->second;
        if (c.plain_codes.count(e.code)) ++plain;
        if (e.code == c.skeleton_code) {
            ++skeletons;
            // A skeleton is typed as several lines.
            EXPECT_NE(e.syntax.find(';'), std::string::npos);
        }
    }
    // These are lower bounds: entries can be added freely, but a commands file with 119 plain
    // entries fails.
    EXPECT_GE(plain, c.min_plain);
    EXPECT_GE(skeletons, 1u);
}

// The last argument names each case after its file up to the dot, "commands" and "functions",
// since GoogleTest does not allow a dot in a test name.
INSTANTIATE_TEST_SUITE_P(
    Data, ReferenceFile,
    ::testing::Values(RefCase{"commands.ref", {"CMD", "SET", "PRC"}, {"CMD", "SET"}, "PRC", 120, false},
                      RefCase{"functions.ref", {"FUN", "UDF"}, {"FUN"}, "UDF", 150, true}),
    [](const ::testing::TestParamInfo<RefCase>& param) {
        std::string file = param.param.file;
        return file.substr(0, file.find('.'));
    });

TEST(ReferenceData, ChrIsAFunctionEntryForTheKeyCodeKey) {
    RefFile f = parse_ref(data_file("functions.ref"));
    auto chr = std::find_if(f.entries.begin(), f.entries.end(), [](const Entry& e) { return e.name == "CHR()"; });
    ASSERT_NE(chr, f.entries.end());
    EXPECT_EQ(chr->code, "FUN");
    EXPECT_TRUE(starts_with(chr->syntax, "CHR("));
}

TEST(ReferenceData, SetCommandsAreCodedSet) {
    RefFile f = parse_ref(data_file("commands.ref"));
    for (const Entry& e : f.entries) {
        SCOPED_TRACE(e.name);
        // Comparing the two truth values checks both directions: a "SET ..." name with another
        // code fails, and so does any other name coded SET. The blank in the prefix keeps out
        // names that merely begin with those three letters.
        EXPECT_EQ(starts_with(e.name, "SET "), e.code == "SET");
    }
}

// True when `key` stands in the text as a key name of its own: not part of
// a longer name such as "Alt-F2" for "F2" or "F10" for "F1".
bool names_key(const std::string& text, const std::string& key) {
    auto part_of_name = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-'; };
    // A rejected match does not end the search, which goes on one character further: in "Alt-F2,
    // F2" the match at 4 follows a hyphen and is refused, the one at 8 is accepted.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        bool left_ok = at == 0 || !part_of_name(text[at - 1]);
        size_t end = at + key.size();
        // A hyphen to the right refuses the match as well, so a key name that only begins a
        // combination is not taken for a key of its own.
        bool right_ok = end == text.size() || !part_of_name(text[end]);
        if (left_ok && right_ok) return true;
    }
    return false;
}

TEST(HelpText, KeyNameMatchingIgnoresLongerNames) {
    EXPECT_FALSE(names_key("Alt-F2 and F10", "F2"));
    EXPECT_FALSE(names_key("Alt-F2 and F10", "F1"));
    EXPECT_FALSE(names_key("Ctrl-F5", "F5"));
    EXPECT_TRUE(names_key("F2, Alt-F2", "F2"));
    // The slash is neither alphanumeric nor a hyphen, so it ends a key name, as the comma does in
    // the case above.
    EXPECT_TRUE(names_key("Alt-F/Alt-L", "Alt-F"));
}

TEST(HelpText, FitsTheHelpWindow) {
    std::istringstream in(data_file("HLP.PRG"));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        EXPECT_LE(line.size(), 77u) << "line " << number;
        // getline removes only the line feed, so a carriage return from a DOS line ending is still
        // in the line and is caught here.
        EXPECT_EQ(line.find_first_of("\t\r"), std::string::npos) << "line " << number;
        for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "line " << number;
    }
    // An empty text would run the loop no times and pass every check above.
    EXPECT_GT(number, 0);
}

TEST(HelpText, DescribesEveryKey) {
    const std::string help = data_file("HLP.PRG");
    const char* keys[] = {
        // the workbench keys of the program editor
        "F1", "Alt-F", "Alt-L", "Alt-M", "F8", "Alt-F8", "Alt-P", "F10", "Alt-S", "F2", "F3", "Alt-F2",
        "Alt-F3", "F7", "F4", "F5", "Ctrl-F5", "Alt-F5", "F9", "F6", "Esc", "Alt-X", "Ins", "Alt-I",
        "Alt-K", "Alt-R", "Alt-C", "Alt-Z", "Alt-Y",
        // the editor's own keys
        "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ctrl-PgUp", "Ctrl-PgDn", "Ctrl-Home",
        "Ctrl-Left", "Ctrl-Right", "Ctrl-Y", "Ctrl-T", "Ctrl-B", "Ctrl-W", "Enter", "Tab", "Backspace", "Del"};
    for (const char* key : keys) EXPECT_TRUE(names_key(help, key)) << key;
    for (const char* words : {"Abandon [YNS]?", "Entry boxes", "Question boxes", "Pick lists", "Reference lists"})
        EXPECT_NE(help.find(words), std::string::npos) << words;
}

}  // namespace
