/*
 * Runs the table browser against a scripted terminal. The keys and checks are queued first, and
 * dbedit then consumes them while it runs, so a check placed between two keys sees the screen as
 * it is at that moment. The tests cover the picture drawn, the date form and the calls made to a
 * user function.
 */
#include "ui/dbedit.h"

#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "runtime/table_ops/table_fixture.h"

namespace vk {
namespace {

using DbeditTest = test::TableOpsTest;
using Picture = std::vector<std::string>;

TEST_F(DbeditTest, ShowsHeadingsAndRowsAndLeavesTheAreaOnTheHighlightedRecord) {
    five_people();
    CLEAR();
    t.term()
        .then([&] {
            EXPECT_EQ(test::text_picture(t.screen(), 0, 0, 4, 20),
                      (Picture{"NAME       │ AGE     ", "───────────┼────     ", "Ann        │  34     ",
                               "Bob        │  25     ", "Cid        │  41     "}));
        })
        .key(key::Down)
        .key(key::Down)
        .key(key::Down)  // past the window's last row: the rows move up one
        .then([&] { EXPECT_EQ(test::row_text(t.screen(), 4, 0, 10), "Dee        "); })
        .key(key::Esc);
    // Heading and rule take two of the five rows, which leaves three for records. Three Downs from
    // record 1 therefore scroll once and end on record 4.
    dbedit(t.rt(), 0, 0, 4, 30, {{"NAME", "", ""}, {"STR(AGE, 3)", "AGE", ""}}, "");
    EXPECT_EQ(RECNO(), 4);
    // Checks queued in the script would go unnoticed if the browser ended before reaching them.
    EXPECT_TRUE(t.term().script_done());
}

TEST_F(DbeditTest, DatesShowInTheDateForm) {
    five_people();
    CLEAR();
    t.rt().settings().set_date_pattern("dd/mm/yy");
    t.term()
        .then([&] {
            EXPECT_EQ(test::text_picture(t.screen(), 2, 0, 3, 18),
                      (Picture{"28/01/88 │ 28/01/88", "19/01/88 │ 19/01/88"}));
        })
        .key(key::Esc);
    // Ages 34 and 25 added to 25/12/87 give 28/01/88 and 19/01/88. The "@D" column must look like
    // the one without a picture.
    dbedit(t.rt(), 0, 0, 4, 30, {{"CTOD('25/12/87') + AGE", "DUE", ""}, {"CTOD('25/12/87') + AGE", "SAME", "@D"}}, "");
    EXPECT_TRUE(t.term().script_done());
}

TEST_F(DbeditTest, TheUserFunctionHearsTheModesAndItsAnswerEndsOrRefreshes) {
    five_people();
    std::vector<std::string> heard;
    t.rt().procs().define("BROWSER", [&](Args& a) {
        int mode = arg_int(a, 0);
        // Each entry reads mode, column, name. CtrlPgDn goes to Eve, Down hits the end (2:1:Eve),
        // Right moves to column 2, 'd' is passed on (4:2:Eve), and two Ups lead to Cid, where Esc
        // is heard.
        heard.push_back(std::to_string(mode) + ":" + std::to_string(arg_int(a, 1)) + ":" + name());
        if (mode != dbedit_mode::Exception) return Value(dbedit_answer::Continue);
        int k = t.rt().keyboard().lastkey();
        if (k == 'd') {  // the user function changes the table: the rows are shown again
            REPLACE("NAME", Value("Dan"));
            return Value(dbedit_answer::Refresh);
        }
        return Value(k == key::Esc ? dbedit_answer::Quit : dbedit_answer::Continue);
    });
    t.term().key(key::CtrlPgDn).key(key::Down).key(key::Right).key('d').key(key::Up).key(key::Up).key(key::Esc);
    dbedit(t.rt(), 0, 0, 6, 40, {}, "BROWSER");
    // With keys waiting, the moves call it only at a hit; each key it does not handle, always.
    EXPECT_EQ(heard, (std::vector<std::string>{"2:1:Eve", "4:2:Eve", "4:2:Cid"}));
    GOTO(5);
    EXPECT_EQ(name(), "Dan");
}

}  // namespace
}  // namespace vk
