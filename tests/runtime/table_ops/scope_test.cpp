/*
 * Checks which records a scoped command visits, in what order, and where the work area stands
 * afterwards. The tests build a small table, run walk_scope with a lambda that collects the names
 * it sees, and compare the names, the returned count and the record number. One lambda selects
 * another area during the walk, and one walk has no table open. The last test uses
 * walk_scope_changing and reads the table file directly, so it sees what was written and not what
 * the work area would answer.
 */
#include "tables/ops/scope.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "table_fixture.h"
#include "tables/workarea.h"

namespace vk {
namespace {

using ScopeTest = test::TableOpsTest;

TEST_F(ScopeTest, EachScopeVisitsItsRecordsAndLeavesTheAreaWhereItEnded) {
    five_people();
    struct Case {
        const char* label;
        int start;  // record the walk begins on
        Scope::Kind kind;
        // How many records for NEXT, which record for RECORD; the other kinds are given 0.
        uint32_t n;
        const char* for_text;
        const char* while_text;
        // Counts only when the kind is Default and there is neither FOR nor WHILE. The FOR row
        // passes Current and still visits Ann, who lies before its start; the WHILE row passes All
        // and still begins on record 2.
        Scope::Kind fallback;
        const char* visited;
        // NEXT 2 from record 2 stays on 3, the last record it took. WHILE stops on the record that
        // fails it: from Bob, AGE < 45 holds for 25, 41 and 19 but not for Eve's 52, which leaves
        // the area on 5. NEXT 3 with AGE < 40 counts Cid although FOR rejects him, so it ends on 3
        // with two visits.
        int recno_after;  // 6: past the end
    } cases[] = {
        {"ALL from the middle", 3, Scope::Kind::All, 0, "", "", Scope::Kind::All, "Ann Bob Cid Dee Eve", 6},
        {"NEXT 2", 2, Scope::Kind::Next, 2, "", "", Scope::Kind::All, "Bob Cid", 3},
        {"NEXT past the end", 4, Scope::Kind::Next, 9, "", "", Scope::Kind::All, "Dee Eve", 6},
        {"NEXT 0", 2, Scope::Kind::Next, 0, "", "", Scope::Kind::All, "", 2},
        {"RECORD 4", 1, Scope::Kind::Record, 4, "", "", Scope::Kind::All, "Dee", 4},
        {"RECORD out of range", 1, Scope::Kind::Record, 9, "", "", Scope::Kind::All, "", 6},
        {"REST", 4, Scope::Kind::Rest, 0, "", "", Scope::Kind::All, "Dee Eve", 6},
        {"FOR alone means ALL", 4, Scope::Kind::Default, 0, "AGE > 30", "", Scope::Kind::Current, "Ann Cid Eve", 6},
        {"WHILE alone means REST", 2, Scope::Kind::Default, 0, "", "AGE < 45", Scope::Kind::All, "Bob Cid Dee", 5},
        {"WHILE with FOR", 1, Scope::Kind::Default, 0, "CITY = 'Oslo'", "AGE > 20", Scope::Kind::All, "Ann Cid", 4},
        {"NEXT with FOR", 1, Scope::Kind::Next, 3, "AGE < 40", "", Scope::Kind::All, "Ann Bob", 3},
        {"no scope, DISPLAY's default", 3, Scope::Kind::Default, 0, "", "", Scope::Kind::Current, "Cid", 3},
        {"no scope, LIST's default", 3, Scope::Kind::Default, 0, "", "", Scope::Kind::All, "Ann Bob Cid Dee Eve", 6},
    };
    for (const Case& c : cases) {
        GOTO(c.start);
        Scope s{c.kind, c.n, {}, {}};
        if (*c.for_text) s.for_cond = cond(c.for_text);
        if (*c.while_text) s.while_cond = cond(c.while_text);
        std::string seen;
        uint32_t n = walk_scope(t.rt(), s, c.fallback, [&] {
            seen += (seen.empty() ? "" : " ") + name();
            return true;
        });
        EXPECT_EQ(seen, c.visited) << c.label;
        // Names have three letters and one blank between them, so k names take 4k - 1 characters:
        // "Bob Cid" is 7 long, and (7 + 1) / 4 gives 2.
        EXPECT_EQ(n, static_cast<uint32_t>(seen.empty() ? 0 : (seen.size() + 1) / 4)) << c.label;
        EXPECT_EQ(RECNO(), c.recno_after) << c.label;
    }
}

TEST_F(ScopeTest, FollowsTheIndexFilterAndDeletedSetting) {
    five_people();
    GOTO(2);
    DELETE();  // Bob
    // Bob keeps his key although he is deleted. By city, then name, the order is Bob, Eve, Dee,
    // Ann, Cid.
    INDEX_ON("CITY + NAME", "BYCITY");
    struct Case {
        int order;  // 1: by CITY + NAME, 0: the table's own order
        const char* filter;
        bool deleted;
        const char* seen;
    } cases[] = {
        {1, "AGE < 50", true, "Dee Ann Cid "},
        {1, "", false, "Bob Eve Dee Ann Cid "},
        {0, "", false, "Ann Bob Cid Dee Eve "},
        {0, "", true, "Ann Cid Dee Eve "},
        {0, "AGE < 50", false, "Ann Bob Cid Dee "},
        {0, "AGE > 40", true, "Cid Eve "},
        {0, "AGE > 90", false, ""},
    };
    for (const Case& c : cases) {
        // Order, filter and setting stay in force from one case to the next, so each case sets all
        // three. An empty filter text lifts the filter before it.
        t.rt().areas().set_order(c.order);
        SET_FILTER(c.filter);
        SET(Setting::Deleted, c.deleted);
        std::string seen;
        walk_scope(t.rt(), Scope::all(), Scope::Kind::All, [&] {
            seen += name() + " ";
            return true;
        });
        EXPECT_EQ(seen, c.seen) << c.order << " " << c.filter << " " << c.deleted;
        EXPECT_TRUE(EOF_()) << c.order << " " << c.filter << " " << c.deleted;
    }
}

TEST_F(ScopeTest, AVisitThatSelectsAnotherAreaDoesNotMoveTheWalkThere) {
    five_people();
    SELECT(2);
    people({{"Zed", 1, "X"}, {"Yan", 2, "Y"}}, "OTHER");
    SELECT(1);
    std::string seen;
    walk_scope(t.rt(), Scope::all(), Scope::Kind::All, [&] {
        // name() reads the current area. After the first visit it would give Zed from area 2 if
        // the walk did not select its own area again.
        seen += name() + " ";
        SELECT(2);  // as a user function in a FOR condition might
        return true;
    });
    EXPECT_EQ(seen, "Ann Bob Cid Dee Eve ");
    EXPECT_EQ(SELECT(), 1);
    SELECT(2);
    EXPECT_EQ(RECNO(), 1);  // the other area did not move
}

TEST_F(ScopeTest, WithoutATableTheErrorIsRaisedAndNothingVisited) {
    record_errors(kDbError);
    int visits = 0;
    EXPECT_EQ(walk_scope(t.rt(), Scope::all(), Scope::Kind::All, [&] { return ++visits, true; }), 0u);
    EXPECT_EQ(visits, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "work area not in use");
}

TEST_F(ScopeTest, AChangingWalkHasWrittenEveryRecordWhenItEnds) {
    record_errors(kMiscError);
    five_people();
    auto ages_on_disk = [] {
        // AGE of each record as the file holds it: after the deletion flag and NAME.
        std::string b = test::read_file("PEOPLE.DBF"), ages;
        // Records begin after the 32-byte header, three 32-byte field descriptors and the
        // terminator, at 129, and are 1 + 10 + 3 + 8 = 22 bytes long. The bound keeps an
        // end-of-file byte from being taken for a record.
        for (std::size_t at = 32 + 3 * 32 + 1; at + 22 <= b.size(); at += 22) ages += b.substr(at + 11, 3);
        return ages;
    };
    uint32_t n = walk_scope_changing(t.rt(), Scope::all(), Scope::Kind::All, [&] {
        REPLACE("AGE", Value(FIELD_GET("AGE").num() + 1));
        return true;
    }, "REPLACE");
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(ages_on_disk(), " 35 26 42 20 53");

    // A walk broken off (an error's BREAK): what was changed before is in the file.
    EXPECT_THROW(walk_scope_changing(t.rt(), Scope::all(), Scope::Kind::All, [&] {
        REPLACE("AGE", Value(0));
        // Ann and Bob are already replaced here, so their ages become 0 while the other three keep
        // the values of the first walk.
        if (RECNO() == 2) throw std::runtime_error("broken off");
        return true;
    }, "REPLACE"), std::runtime_error);
    EXPECT_EQ(ages_on_disk(), "  0  0 42 20 53");
    EXPECT_TRUE(errors.empty());

    // A write that fails at the end is the command's write error.
    walk_scope_changing(t.rt(), Scope::all(), Scope::Kind::All, [&] {
        REPLACE("AGE", Value(7));
        // Closed after the last REPLACE, so it is the writing at the end of the walk that meets a
        // dead descriptor.
        if (RECNO() == 5) ::close(t.rt().areas().current()->table().descriptor().get());
        return true;
    }, "REPLACE");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "write error (PEOPLE.DBF)|PEOPLE.DBF");
    // The number now names /dev/null, so that the close's retry writes nowhere.
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, t.rt().areas().current()->table().descriptor().get());
    ::close(devnull);
}

}  // namespace
}  // namespace vk
