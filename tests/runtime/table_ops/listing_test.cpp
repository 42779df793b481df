/*
 * Checks the text lines that a listing hands to its sink, compared whole so that widths, blanks
 * and order all count. The columns are either made from the fields of the current table or given
 * as expressions, and the scope kind passed beside the scope applies when the scope names none.
 */
#include "tables/ops/listing.h"

#include <gtest/gtest.h>

#include "table_fixture.h"

namespace vk {
namespace {

using ListingTest = test::TableOpsTest;

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST_F(ListingTest, ListShowsEveryFieldUnderItsNameWithRecordNumbersAndDeletionMarks) {
    ASSERT_TRUE(DBCREATE("T", {{"NAME", 'C', 6, 0}, {"N", 'N', 6, 2}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"NOTE", 'M', 10, 0}}));
    ASSERT_TRUE(USE("T"));
    APPEND_BLANK();
    REPLACE("NAME", Value("Ann"));
    REPLACE("N", Value(3.5));
    REPLACE("BORN", Value(date_from_civil(1990, 7, 4)));
    REPLACE("OK", Value(true));
    REPLACE("NOTE", Value("hidden"));
    APPEND_BLANK();
    REPLACE("NAME", Value("Bob"));
    DELETE();
    std::vector<std::string> lines;
    // The two flags leave out the record numbers and ask for the heading line, in that order.
    list_records(t.rt(), Scope{}, Scope::Kind::All, field_columns(t.rt()), false, true,
                 [&](std::string_view l) { lines.emplace_back(l); });
    // Bob's unset fields still fill their columns, and a memo shows as a word, not its text.
    EXPECT_EQ(joined(lines),
              "Record#  NAME        N BORN     OK  NOTE\n"
              "      1  Ann      3.50 07/04/90 .T. Memo\n"
              "      2 *Bob      0.00   /  /   .F. Memo\n");
}

TEST_F(ListingTest, ChosenExpressionsWithOffAndDisplaysDefaultOfTheCurrentRecord) {
    five_people();
    std::vector<ListColumn> cols = {{"", value("TRIM(NAME)")}, {"", value("AGE + 1")}};
    std::vector<std::string> lines;
    auto sink = [&](std::string_view l) { lines.emplace_back(l); };
    GOTO(3);
    // Cid is 41, so 42, right-aligned in ten places after the trimmed name.
    list_records(t.rt(), Scope{}, Scope::Kind::Current, cols, true, false, sink);
    EXPECT_EQ(joined(lines), "Cid         42\n");
    lines.clear();
    Scope s;
    s.for_cond = cond("CITY = 'Bergen'");
    list_records(t.rt(), s, Scope::Kind::All, cols, false, false, sink);
    EXPECT_EQ(joined(lines), "      2  Bob         26\n      5  Eve         53\n");
}

}  // namespace
}  // namespace vk
