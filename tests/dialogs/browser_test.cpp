/*
 * Drives the list browser SMALLS, and the cell writer PRNT, on a scripted terminal and checks the
 * screen they leave. A test sets up the table, queues keys and checks on the terminal, and only
 * then calls SMALLS, which works through that script; checks inside then() therefore see the box
 * while it is open. What follows the call sees what is left behind: the record the bar stood on,
 * the last key, and a screen, colour and cursor that must equal those before. A browser script has
 * to end with Enter or Esc, the keys that leave the list.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "dialogs/browser.h"
#include "dialog_fixture.h"
#include "core/errors.h"
#include "formats/textfns.h"
#include "tables/xbase_data.h"

namespace vk {
namespace {

using test::Picture;

// In index order; stored in the reverse order, so that record numbers and
// index order differ.
const std::vector<std::string> kCommands = {
    "ABORT", "ACCEPT", "BEGIN", "BOX",   "BREAK",   "CALL",   "CANCEL",  "CLEAR", "CLOSE",
    "COPY",  "COUNT",  "CREATE", "DECLARE", "DELETE", "DIR",   "DISPLAY", "DO",    "EJECT",
    "ERASE", "FIND",   "GO",    "IF",    "INDEX",   "INPUT",  "JOIN"};

inline constexpr uint8_t kStan = 0x17, kEnhan = 0x70;  // W/B,N/W

// Names from index position `first` (1 on), `count` of them, padded with
// blank rows to ten, the bar on the `lit`-th.
std::vector<std::string> expect(int first, int count, int lit) {
    std::vector<std::string> out;
    for (int i = 0; i < 10; ++i) {
        std::string name = i < count ? kCommands[static_cast<std::size_t>(first - 1 + i)] : "";
        out.push_back(i + 1 == lit ? "*" + name : name);
    }
    return out;
}


// Gives each test the table COMAND in a directory of its own, open and without an index; a test
// that needs the alphabetical order calls indexed() first, then places the record.
class BrowserTest : public test::DialogTest {
protected:
    BrowserTest() {
        // With a null buffer getcwd allocates the text itself, and the destructor has to free it.
        old_dir_ = getcwd(nullptr, 0);
        // The table and index are created under bare names, so the working directory decides where
        // they land. ASSERT macros cannot be used in a constructor, hence ADD_FAILURE.
        if (chdir(dir.path().c_str()) != 0) ADD_FAILURE() << "chdir";
        SET_COLOR("W/B,N/W");
        EXPECT_TRUE(DBCREATE("COMAND", {{"COMAND", 'C', 10, 0}, {"SYNTAX", 'C', 40, 0}}));
        EXPECT_TRUE(USE("COMAND"));
        // Appending from the back makes JOIN record 1 and ABORT record 25, so a browser that went
        // by record number instead of index order would show the list upside down.
        for (auto it = kCommands.rbegin(); it != kCommands.rend(); ++it) {
            APPEND_BLANK();
            REPLACE("COMAND", Value(*it));
            REPLACE("SYNTAX", Value(padr(*it + " syntax", 40)));
        }
    }
    ~BrowserTest() override {
        // This runs before the members of the base class are destroyed, so the table is closed and
        // the directory left while the temporary directory still exists.
        CLOSE_DATABASES();
        if (chdir(old_dir_) != 0) ADD_FAILURE() << "chdir back";
        free(old_dir_);
    }
    // A failing ASSERT returns from this helper only; the test that called it runs on with the
    // failure recorded.
    void indexed() {
        ASSERT_TRUE(INDEX_ON("COMAND", "COMAND"));
        ASSERT_EQ(INDEXKEY(0), "COMAND");
    }
    // Walks the table in its current order, so call it after indexed(). A name that is not there
    // leaves the table at the end of the file without a failure.
    void start_on(const std::string& name) {
        GO_TOP();
        while (!EOF_() && trim(FIELD_GET("COMAND").text()) != name) SKIP(1);
    }
    std::string current() { return trim(FIELD_GET("COMAND").text()); }

    // The names on rows 7 to 16 of the browser of "comand" (columns 35 on)
    // with the row of the bar marked by "*".
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int r = 7; r <= 16; ++r) {
            std::string name = trim(test::row_text(t.screen(), r, 35, 44));
            // Column 35 is the first column of the bar as well as of the names, so one attribute
            // tells whether the row is lit. This holds for boxes as narrow as that of the bare
            // field, which the title "COMMANDS" does not widen.
            bool lit = t.screen().attr(r, 35) == kEnhan;
            out.push_back(lit ? "*" + name : name);
        }
        return out;
    }
    char* old_dir_;
};

TEST_F(BrowserTest, SizedFromTheDisplayTextAndTheTitle) {
    indexed();
    GO_TOP();
    t.term()
        .then([&] {
            // A display text of 40 and a title of 14: width 41, left 19, right 62.
            EXPECT_EQ(text(6, 18, 6, 33), (Picture{"┌FOURTEEN CHARS─"}));
            // Twelve rows, 6 to 17: ten for names and one each for the top and bottom frame.
            Picture right_frame(12, "│");
            right_frame.front() = "┐";
            right_frame.back() = "┘";
            EXPECT_EQ(text(6, 63, 17, 63), right_frame);
            EXPECT_EQ(text(17, 18, 17, 18), (Picture{"└"}));
            EXPECT_EQ(text(7, 19, 8, 62), (Picture{" ABORT syntax                               ",
                                                  " ACCEPT syntax                              "}));
            // The bar leaves one column free at each side.
            EXPECT_EQ(colours(7, 19, 8, 62, {{kStan, '-'}, {kEnhan, 'E'}}),
                      (Picture{"-" + std::string(42, 'E') + "-", std::string(44, '-')}));
            EXPECT_FALSE(t.term().cursor_visible());
        })
        .key(key::Esc);
    // The blanks after the field name must make no difference: the next test passes it without
    // them and expects the same frame.
    SMALLS({"SYNTAX   ", "FOURTEEN CHARS"});
}

// At the end of the file the record is the blank one, whose fields are as
// wide as on any record: the box is as wide as on a record.
TEST_F(BrowserTest, AtTheEndOfTheFileSizedFromTheBlankRecord) {
    indexed();
    GO_BOTTOM();
    SKIP(1);
    // The check makes sure the skip really went past the last record; otherwise this would only
    // repeat the test above.
    ASSERT_TRUE(EOF_());
    t.term()
        .then([&] {
            EXPECT_EQ(text(6, 18, 6, 33), (Picture{"┌FOURTEEN CHARS─"}));
            EXPECT_EQ(text(6, 63, 6, 63), (Picture{"┐"}));
        })
        .key(key::Esc);
    SMALLS({"SYNTAX", "FOURTEEN CHARS"});
}

TEST_F(BrowserTest, ALongerTitleWidensTheBox) {
    indexed();
    GO_TOP();
    t.term()
        .then([&] {
            // "USER DEFINED FUNCTIONS" has 22 characters: width 24, left 27.
            EXPECT_EQ(text(6, 26, 6, 49), (Picture{"┌USER DEFINED FUNCTIONS─"}));
            // The dot at column 55 is the untouched screen, which proves that the frame ends at
            // 54.
            EXPECT_EQ(text(6, 54, 6, 55), (Picture{"┐."}));
        })
        .key(key::Esc);
    SMALLS({"comand", "USER DEFINED FUNCTIONS"});
}

TEST_F(BrowserTest, OneArgumentShowsNoTitle) {
    indexed();
    GO_TOP();
    t.term().then([&] { EXPECT_EQ(text(6, 33, 6, 48), (Picture{"┌──────────────┐"})); }).key(key::Esc);
    SMALLS({"comand"});
}

// One run of the browser: start on a record, press the keys, compare the ten rows, then leave with
// Enter and compare the record. An empty key list checks the first picture.
struct MoveCase {
    const char* name;
    const char* start;
    std::vector<int> keys;
    std::vector<std::string> shown;
    const char* left_on;
};

// The fixture already derives from testing::Test through BrowserTest, so only the parameter
// interface is added; TestWithParam would bring in Test a second time.
class BrowserMoves : public BrowserTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(BrowserMoves, ShowsTheNeighboursAndLeavesTheTableOnTheBar) {
    const MoveCase& c = GetParam();
    indexed();
    start_on(c.start);
    for (int k : c.keys) t.term().key(k);
    t.term().then([&] { EXPECT_EQ(rows(), c.shown); }).key(key::Enter);
    // Taken after the script is queued, which is harmless because nothing of it runs before SMALLS
    // is called.
    State before = state();
    SMALLS({"comand", "COMMANDS"});
    EXPECT_EQ(current(), c.left_on);
    EXPECT_EQ(LASTKEY(), key::Enter);
    // State holds only screen, colour and cursor. The record may move, and is checked through
    // current() instead.
    EXPECT_EQ(changes(before, state()), std::vector<std::string>{});
}

// PgDn from ABORT takes nine steps to bring the bar to the tenth row, and the tenth scrolls by
// one: names 2 to 11 with the bar on COUNT. A second PgDn scrolls ten times, to names 12 to 21;
// PgUp then climbs nine rows and scrolls once, so the list starts at 11, COUNT again. From FIND,
// position 20, six names are left, so of eight Downs five move and three do nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserMoves,
    testing::Values(
        MoveCase{"StartsOnTheCurrentRecord", "BREAK", {}, expect(5, 10, 1), "BREAK"},
        MoveCase{"DownThree", "ABORT", {key::Down, key::Down, key::Down}, expect(1, 10, 4), "BOX"},
        MoveCase{"UpAtTheFirstDoesNothing", "ABORT", {key::Up}, expect(1, 10, 1), "ABORT"},
        MoveCase{"UpScrollsAtTheTopRow", "BREAK", {key::Up, key::Up}, expect(3, 10, 1), "BEGIN"},
        MoveCase{"PgDnIsTenSteps", "ABORT", {key::PgDn}, expect(2, 10, 10), "COUNT"},
        MoveCase{"PgUpIsTenSteps", "ABORT", {key::PgDn, key::PgDn, key::PgUp}, expect(11, 10, 1),
                 "COUNT"},
        MoveCase{"EndShowsTheLastTen", "ABORT", {key::End}, expect(16, 10, 10), "JOIN"},
        MoveCase{"HomeAfterEndShowsTheFirstTen", "ABORT", {key::End, key::Home}, expect(1, 10, 1),
                 "ABORT"},
        MoveCase{"HomeFromTheMiddle", "COPY", {key::Down, key::Down, key::Home}, expect(1, 10, 1),
                 "ABORT"},
        MoveCase{"FewerThanTenToTheEnd", "FIND", {}, expect(20, 6, 1), "FIND"},
        MoveCase{"DownStopsOnTheLast", "FIND", std::vector<int>(8, key::Down), expect(20, 6, 6),
                 "JOIN"},
        MoveCase{"OtherKeysIgnored", "ABORT", {key::Left, key::F2, ' '}, expect(1, 10, 1), "ABORT"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The record is left on the bar for both keys, so a caller can tell a choice from a cancel only by
// LASTKEY.
TEST_F(BrowserTest, EscLeavesOnTheBarTooAndLastKeyTellsThemApart) {
    indexed();
    start_on("CALL");
    t.term().key(key::Down).key(key::Down).key(key::Down).key(key::Esc);
    SMALLS({"comand", "COMMANDS"});
    EXPECT_EQ(current(), "CLOSE");  // the fourth row
    EXPECT_EQ(LASTKEY(), key::Esc);
}

struct SearchCase {
    const char* name;
    const char* start;
    std::string typed;
    int first_shown;  // index position at the top row, where the bar is
    const char* left_on;
};

class BrowserSearch : public BrowserTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(BrowserSearch, GoesToTheFirstKeyAtOrAfterTheLetter) {
    const SearchCase& c = GetParam();
    indexed();
    start_on(c.start);
    t.term().keys(c.typed).then([&] {
        int first = c.first_shown;
        // The found name moves to the top row, so fewer than ten rows are filled near the end:
        // from IF, position 22, 26 - 22 = 4 names remain.
        EXPECT_EQ(rows(), expect(first, std::min(10, 26 - first), 1));
    });
    t.term().key(key::Enter);
    SMALLS({"comand", "COMMANDS"});
    EXPECT_EQ(current(), c.left_on);
    // Were Softseek left on, a later seek by the caller would stop on the next key instead of
    // failing.
    EXPECT_FALSE(SET(Setting::Softseek));
}

// A letter other than that of the bar goes to its first name: "b" from ABORT gives BEGIN, position
// 3. Repeating it steps to the next record, so "bb" gives BOX, and "b" on BREAK, the last B, goes
// on to CALL. With no H name "h" takes IF, while "z" has nothing after it and leaves the bar on
// CALL.
INSTANTIATE_TEST_SUITE_P(
    Letters, BrowserSearch,
    testing::Values(SearchCase{"LetterFromAnotherLetter", "ABORT", "b", 3, "BEGIN"},
                    SearchCase{"SameLetterAgainMovesOn", "ABORT", "bb", 4, "BOX"},
                    SearchCase{"UpperCaseAlike", "ABORT", "B", 3, "BEGIN"},
                    SearchCase{"NoSuchLetterTakesTheNextKey", "ABORT", "h", 22, "IF"},
                    SearchCase{"NothingAtOrAfterChangesNothing", "CALL", "z", 6, "CALL"},
                    SearchCase{"SameLetterOnTheLastStartsOver", "JOIN", "j", 25, "JOIN"},
                    SearchCase{"SameLetterLeavingTheLetter", "BREAK", "b", 6, "CALL"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(BrowserTest, WithoutAnIndexLettersDoNothing) {
    GO_TOP();  // record 1 is JOIN, the table in its stored order
    t.term().keys("ab").then([&] { EXPECT_EQ(rows()[0], "*JOIN"); }).key(key::Enter);
    SMALLS({"comand"});
    EXPECT_EQ(current(), "JOIN");
}

TEST_F(BrowserTest, KeepsToTheFilter) {
    indexed();
    // With the "=" of xBase a shorter right side matches as a prefix, so this keeps the seven
    // names that begin with C.
    SET_FILTER("comand = 'C'");
    GO_TOP();
    t.term()
        .then([&] {
            EXPECT_EQ(rows(), (std::vector<std::string>{"*CALL", "CANCEL", "CLEAR", "CLOSE", "COPY", "COUNT",
                                                        "CREATE", "", "", ""}));
        })
        .key(key::End)
        .key(key::Enter);
    SMALLS({"comand"});
    EXPECT_EQ(current(), "CREATE");
}

// Moving the bar by one record within the box recolours two rows and
// writes at most one row of text; only at an edge does the region scroll.
TEST_F(BrowserTest, AStepRecoloursAndWritesAtMostOneRow) {
    indexed();
    GO_TOP();
    std::string before_image;
    uint64_t before_writes = 0;
    // Queued as a script step, so the drawing of the box is over when it runs and only the key
    // that follows is counted.
    auto mark = [&] {
        before_image = t.screen().save(0, 0, 24, 79);
        before_writes = t.screen().version();
    };
    struct Counted {
        int chars = 0, attrs = 0;
        uint64_t writes = 0;
        // Start values outside the screen, so that the first changed cell replaces both; they
        // remain when nothing changed.
        int top = 99, bottom = -1;
    };
    auto count = [&] {
        Counted n;
        // The saved image holds two bytes a cell, the character first and the attribute second, so
        // a row is 160 bytes: byte 1120 is the character at row 7, column 0, and odd offsets are
        // attributes.
        std::string now = t.screen().save(0, 0, 24, 79);
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] == before_image[i]) continue;
            (i % 2 ? n.attrs : n.chars)++;
            n.top = std::min(n.top, static_cast<int>(i / 160));
            n.bottom = std::max(n.bottom, static_cast<int>(i / 160));
        }
        n.writes = t.screen().version() - before_writes;
        return n;
    };
    const int bar = 12;  // the box is 11 wide; the bar one more
    t.term().then(mark).key(key::Down).then([&] {
        Counted n = count();
        EXPECT_EQ(n.chars, 0);
        // Twelve cells lose the bar on row 7 and twelve gain it on row 8.
        EXPECT_EQ(n.attrs, 2 * bar);
        EXPECT_EQ(n.top, 7);
        EXPECT_EQ(n.bottom, 8);
        EXPECT_LE(n.writes, static_cast<uint64_t>(2 * bar + 11));  // two bars and one row
    });
    // The bar is on the second row after the first Down; eight more bring it to the tenth, row 16,
    // so the Down after the mark has to scroll.
    for (int i = 0; i < 8; ++i) t.term().key(key::Down);
    t.term().then(mark).key(key::Down).then([&] {
        Counted n = count();
        EXPECT_GT(n.chars, 0);  // the region scrolled by one line
        EXPECT_GE(n.top, 7);
        EXPECT_LE(n.bottom, 16);
        EXPECT_EQ(rows(), expect(2, 10, 10));
    });
    t.term().key(key::Esc);
    SMALLS({"comand"});
}

TEST_F(BrowserTest, WithoutATableItIsAnErrorAndShowsNothing) {
    CLOSE_DATABASES();
    std::vector<std::string> errors;
    // Replaces the error handler by name, so the error is counted here. The browser must call it
    // exactly once and return an empty text, shown as "C ".
    t.rt().procs().define(kDbError, [&](Args&) {
        errors.push_back("db");
        return Value(false);
    });
    State before = state();
    EXPECT_EQ(test::shown(SMALLS({"comand"})), "C ");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(changes(before, state()), std::vector<std::string>{});
}

TEST_F(BrowserTest, MovingOutsideABrowserDoesNothing) {
    GO_TOP();
    State before = state();
    // The step routines are called directly, with no browser open: they must neither move the
    // record nor touch the screen.
    EXPECT_EQ(test::shown(SC_DNARR({3})), "C ");
    EXPECT_EQ(test::shown(SC_UPARR({3})), "C ");
    EXPECT_EQ(current(), "JOIN");
    EXPECT_EQ(changes(before, state()), std::vector<std::string>{});
}

// Needs no table or directory, so it builds on the plain dialog fixture.
class PrntTest : public test::DialogTest {};

TEST_F(PrntTest, WritesCellsAsThePageLiesWithoutCursorOrColour) {
    SETPOS(3, 4);
    // Three cells are left on row 2 from column 77, so "abc" goes there and "de" to the start of
    // row 3.
    PRNT(2, 77, "abcde", 0x4E);
    EXPECT_EQ(text(2, 76, 2, 79), (Picture{".abc"}));
    EXPECT_EQ(text(3, 0, 3, 2), (Picture{"de."}));  // on at the next row
    EXPECT_EQ(colours(2, 76, 2, 79, {{0x4E, 'r'}}), (Picture{".rrr"}));
    EXPECT_EQ(colours(3, 0, 3, 2, {{0x4E, 'r'}}), (Picture{"rr."}));
    // The position is still the one SETPOS gave, although the text ended at row 3, column 1.
    EXPECT_EQ(ROW(), 3);
    EXPECT_EQ(COL(), 4);
    EXPECT_EQ(SETCOLOR(), "W/B");

    // Only "x" and "y" fit in the last two cells of the page; "z" is dropped.
    PRNT(24, 78, "xyz", 0x4E);  // nothing past the page
    EXPECT_EQ(text(24, 77, 24, 79), (Picture{".xy"}));
    // "p" and "q" would fall before the first cell, so "r" is the one that lands on column 0.
    PRNT(0, -2, "pqr", 0x4E);   // nor before it
    EXPECT_EQ(text(0, 0, 0, 1), (Picture{"r."}));
}

TEST_F(PrntTest, ByNameAllFourArgumentsAreRequired) {
    std::vector<std::string> errors;
    t.rt().procs().define(kMiscError, [&](Args&) {
        errors.push_back("misc");
        return Value(false);
    });
    const Procedure* prnt = t.rt().procs().find("PRNT");
    ASSERT_NE(prnt, nullptr);
    Args full{5, 10, Value("hi"), 0x70};
    (*prnt)(full);
    EXPECT_EQ(text(5, 10, 5, 11), (Picture{"hi"}));
    // The attribute is missing: the error handler is called and the dots stay.
    Args short_args{5, 20, Value("no")};
    (*prnt)(short_args);
    EXPECT_EQ(text(5, 20, 5, 21), (Picture{".."}));
    // One error for both calls, so the complete call raised none.
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace vk
