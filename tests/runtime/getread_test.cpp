/*
 * Checks form fields: GET places a field on the screen and queues it, and READ then lets the user
 * edit the queued fields and stores what was accepted. A test writes its script of keys and checks
 * before it calls READ, since READ consumes the script, and a then() block runs when the script
 * gets to it, in the middle of the editing. Variables are read back afterwards to see what was
 * kept. The later tests add conditions to single fields and look at the notes shown on the top
 * row.
 */
#include "ui/getread.h"

#include <gtest/gtest.h>

#include "formats/dates.h"
#include "core/errors.h"
#include "core/memvars.h"
#include "core/xbase.h"
#include "support/test_support.h"

namespace vk {
namespace {

using Picture = std::vector<std::string>;

class GetReadTest : public ::testing::Test {
protected:
    GetReadTest() {
        // Standard W/B, enhanced N/W, unselected B/W: three attributes to tell apart.
        SET_COLOR("W/B,N/W,,,B/W");
        // Clearing comes after the colours are set, so the empty screen has the standard attribute
        // and shows as '.' in the attribute pictures.
        CLEAR();
    }
    test::TestRuntime t;
    // The high digit of an attribute is the background and the low one the foreground: 0x17 is
    // white on blue, 0x70 black on white and 0x71 blue on white.
    const std::map<uint8_t, char> legend{{0x17, '.'}, {0x70, 'E'}, {0x71, 'u'}};
    // Reads the variable afresh at each call, so a check inside a script sees the value as it
    // stands at that moment.
    Value var(const char* name) {
        Value v;
        t.rt().vars().get(name, v);
        return v;
    }
    Picture row(int r, int left, int right) { return test::text_picture(t.screen(), r, left, r, right); }
    Picture attrs(int r, int left, int right) { return test::attr_picture(t.screen(), r, left, r, right, legend); }
};

TEST_F(GetReadTest, FieldIsEnhancedWhileEditedAndUnselectedOtherwise) {
    t.rt().vars().assign("NAME", Value("FOO"));
    t.rt().vars().assign("DESCR", Value("ab"));
    GET(5, 10, "NAME", "AAAAAAAA");
    GET(6, 10, "DESCR", "XXXX");
    EXPECT_EQ(row(5, 9, 19), Picture{" FOO       "});
    // The picture sets the field's width: eight cells are coloured although the value has three
    // characters.
    EXPECT_EQ(attrs(5, 9, 19), Picture{".uuuuuuuu.."});
    t.term()
        .then([&] {
            EXPECT_EQ(attrs(5, 9, 19), Picture{".EEEEEEEE.."});
            EXPECT_EQ(attrs(6, 9, 15), Picture{".uuuu.."});
            EXPECT_EQ(t.screen().row(), 5);
            EXPECT_EQ(t.screen().col(), 10);
        })
        .key(key::Down)
        .then([&] {
            EXPECT_EQ(attrs(5, 9, 19), Picture{".uuuuuuuu.."});
            EXPECT_EQ(attrs(6, 9, 15), Picture{".EEEE.."});
        })
        .key(key::Enter);
    // Moving through the fields without typing changes nothing, so READ answers false.
    EXPECT_FALSE(READ());
    EXPECT_EQ(attrs(6, 9, 15), Picture{".uuuu.."});
    EXPECT_TRUE(t.term().script_done());
}

TEST_F(GetReadTest, IntensityAndDelimitersChangeHowFieldsAreDrawn) {
    struct Case {
        const char* what;
        bool intensity, delimiters;
        const char* chars;
        const char* placed;  // columns 9 to 14 once placed: text, then attributes
        const char* placed_attrs;
        const char* editing_attrs;  // while the field is edited
    } cases[] = {
        {"as usual", true, false, "::", " ab   ", ".uuu..", ".EEE.."},
        {"intensity off: the standard colour throughout", false, false, "::", " ab   ", "......", "......"},
        {"delimiters around the field", true, true, "::", ":ab : ", ".uuu..", ".EEE.."},
        {"delimiters of one's own", false, true, "[]", "[ab ] ", "......", "......"},
    };
    for (const Case& c : cases) {
        CLEAR();
        SET(Setting::Intensity, c.intensity);
        SET(Setting::Delimiters, c.delimiters);
        // The first character is drawn left of the field and the second right of it. The
        // three-wide field at column 10 thus has its delimiters at columns 9 and 13, and they keep
        // the standard colour.
        t.rt().settings().delimiters = c.chars;
        t.rt().vars().assign("A", Value("ab "));
        GET(5, 10, "A");
        EXPECT_EQ(row(5, 9, 14), Picture{c.placed}) << c.what;
        EXPECT_EQ(attrs(5, 9, 14), Picture{c.placed_attrs}) << c.what;
        t.term().then([&] { EXPECT_EQ(attrs(5, 9, 14), Picture{c.editing_attrs}) << c.what; }).key(key::Enter);
        READ();
        EXPECT_EQ(row(5, 9, 14), Picture{c.placed}) << c.what << ": the delimiters stay";
    }
    // A field at an edge of the screen has no delimiter beyond it.
    CLEAR();
    // The settings of the last case still hold here, with delimiters on and set to "[" and "]".
    // Column 0 leaves no room for the left one, and a two-wide field in the last two columns
    // leaves none for the right one.
    t.rt().vars().assign("E", Value("xy"));
    GET(7, 0, "E");
    GET(8, kCols - 2, "E");
    EXPECT_EQ(row(7, 0, 2), Picture{"xy]"});
    EXPECT_EQ(row(8, kCols - 3, kCols - 1), Picture{"[xy"});
    // No READ follows, so the two placed fields are dropped here and cannot turn up in a later
    // one.
    CLEAR_GETS();
}

TEST_F(GetReadTest, TextShorterThanItsPicture) {
    // In the second case the string is split after \x06, because B and A are hexadecimal digits
    // and would be taken into the escape. The accepted FOO keeps its length of three, while the
    // screen shows it padded to the picture's eight.
    struct Case {
        const char* keys;
        const char* result;
        const char* shown;
    } cases[] = {
        {"\r", "FOO", "FOO     "},           // accepted unchanged: exactly as it was
        {"\x06" "BAR\r", "FOOBAR", "FOOBAR  "},  // End, then typed into the extra width
        {"X\r", "XOO", "XOO     "},
        {"BARBAZQU", "BARBAZQU", "BARBAZQU"},  // filling the field ends the READ
    };
    for (const Case& c : cases) {
        t.rt().vars().assign("XPRGNAME", Value("FOO"));
        GET(12, 26, "XPRGNAME", "AAAAAAAA");
        t.term().keys(c.keys);
        READ();
        EXPECT_EQ(var("XPRGNAME").text(), c.result) << c.keys;
        EXPECT_EQ(test::row_text(t.screen(), 12, 26, 33), c.shown) << c.keys;
        // A script used to its end shows that READ did not return before the last key; keys left
        // over would run into the next case.
        EXPECT_TRUE(t.term().script_done());
    }
}

TEST_F(GetReadTest, EscAsTheFirstKeyKeepsTheOfferedValues) {
    t.rt().vars().assign("A", Value("one"));
    t.rt().vars().assign("N", Value(7));
    GET(3, 0, "A", "XXXXXX");
    GET(4, 0, "N", "9999");
    t.term().key(key::Esc);
    EXPECT_FALSE(READ());
    EXPECT_EQ(var("A").text(), "one");
    EXPECT_EQ(var("N").num(), 7);
    EXPECT_EQ(LASTKEY(), key::Esc);
    EXPECT_EQ(row(3, 0, 6), Picture{"one    "});
}

// Esc gives up only the field being edited. A was stored when Enter left it, so READ still answers
// true, while the typed YZ is thrown away.
TEST_F(GetReadTest, EscAfterEditingTheSecondFieldKeepsTheFirstFieldsAcceptedValue) {
    t.rt().vars().assign("A", Value("AAA"));
    t.rt().vars().assign("B", Value("BBB"));
    GET(3, 0, "A");
    GET(4, 0, "B");
    t.term().keys("X\r").then([&] { EXPECT_EQ(row(3, 0, 2), Picture{"XAA"}); }).keys("YZ").key(key::Esc);
    EXPECT_TRUE(READ());
    EXPECT_EQ(var("A").text(), "XAA");
    EXPECT_EQ(var("B").text(), "BBB");
    EXPECT_EQ(row(4, 0, 2), Picture{"BBB"});  // shown as it was before its edit
}

TEST_F(GetReadTest, NumericFieldStartingAtZeroTakes25) {
    t.rt().vars().assign("FLINE", Value(0));
    GET(13, 33, "FLINE", "9999");
    EXPECT_EQ(row(13, 33, 36), Picture{"   0"});
    // The first digit clears the old 0 and typing goes on from the left, so the field shows "25  "
    // during the edit. Leaving it formats the number again, right-aligned as "  25".
    t.term().keys("25").then([&] { EXPECT_EQ(row(13, 33, 36), Picture{"25  "}); }).key(key::Enter);
    EXPECT_TRUE(READ());
    EXPECT_EQ(var("FLINE").num(), 25);
    EXPECT_EQ(var("FLINE").type(), Type::Number);
    EXPECT_EQ(row(13, 33, 36), Picture{"  25"});
}

TEST_F(GetReadTest, LogicalWithPictureYShowsYesNo) {
    t.rt().vars().assign("OVER", Value(true));
    GET(22, 50, "OVER", "Y");
    EXPECT_EQ(row(22, 50, 50), Picture{"Y"});
    // A lower-case n is taken and shown as N, and the variable stays a logical and does not become
    // text.
    t.term().keys("q").keys("n");  // q is refused; n fills the field and ends the READ
    READ();
    EXPECT_FALSE(var("OVER").logical());
    EXPECT_EQ(var("OVER").type(), Type::Logical);
    EXPECT_EQ(row(22, 50, 50), Picture{"N"});
}

// Each case starts from "aaa" and "bbb" and types over single characters, so the results show
// which field had the cursor at each key. In the last case three digits fill A, the cursor moves
// to B, and three more end the READ.
TEST_F(GetReadTest, KeysThatMoveBetweenFieldsAndEndTheRead) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        const char* a;
        const char* b;
    } cases[] = {
        {"Up on the first field stays there", {key::Up, 'x', key::Enter, key::Enter}, "xaa", "bbb"},
        {"Down, then Up goes back", {key::Down, key::Up, 'x', key::Enter, key::Enter}, "xaa", "bbb"},
        {"Down on the last field stays there", {key::Down, key::Down, 'y', key::Enter}, "aaa", "ybb"},
        {"PgDn ends and keeps the field", {'x', key::PgDn}, "xaa", "bbb"},
        {"PgUp ends and keeps the field", {key::Down, 'y', key::PgUp}, "aaa", "ybb"},
        {"Ctrl-W ends and keeps the field", {key::Down, 'y', key::CtrlEnd}, "aaa", "ybb"},
        {"typing past the end moves on and ends", {'1', '2', '3', '4', '5', '6'}, "123", "456"},
    };
    for (const Case& c : cases) {
        t.rt().vars().assign("A", Value("aaa"));
        t.rt().vars().assign("B", Value("bbb"));
        GET(1, 0, "A");
        GET(2, 0, "B");
        for (int k : c.keys) t.term().key(k);
        READ();
        EXPECT_EQ(var("A").text(), c.a) << c.what;
        EXPECT_EQ(var("B").text(), c.b) << c.what;
        // This also catches a READ that ends too early, for example if Down on the last field were
        // to finish it.
        EXPECT_TRUE(t.term().script_done()) << c.what;
    }
}

TEST_F(GetReadTest, ConfirmKeepsTheCursorAtTheEndUntilEnter) {
    // Without this setting, filling a field leaves it at once, as the cases above rely on.
    SET(Setting::Confirm, true);
    t.rt().vars().assign("A", Value("  "));
    GET(1, 0, "A");
    // The field is two wide. The y fills it and rings the bell, and the z rings again as it
    // replaces the y, hence two bells. The cursor waits at column 1, the last position.
    t.term().keys("xyz").then([&] { EXPECT_EQ(t.screen().col(), 1); }).key(key::Enter);
    READ();
    EXPECT_EQ(var("A").text(), "xz");  // the third key typed over the last position
    EXPECT_EQ(t.term().bells(), 2);
    SET(Setting::Bell, false);
    GET(1, 0, "A");
    t.term().keys("ab\r");
    READ();
    // The count runs on from the first READ. Filling the field with "ab" would have added a bell,
    // so an unchanged 2 shows the setting works.
    EXPECT_EQ(t.term().bells(), 2);
}

TEST_F(GetReadTest, EscapeOffMakesEscDoNothing) {
    SET(Setting::Escape, false);
    t.rt().vars().assign("M_R_E_Q", Value(" "));
    GET(21, 55, "M_R_E_Q", "!");
    // Esc is passed over and the q goes in. The picture turns it into a capital, and as it fills
    // the one-character field it also ends the READ.
    t.term().key(key::Esc).keys("q");
    READ();
    EXPECT_EQ(var("M_R_E_Q").text(), "Q");
}

TEST_F(GetReadTest, InsertFollowsReadinsertAndInsToggles) {
    t.rt().vars().assign("A", Value("abc "));
    READINSERT(true);
    GET(1, 0, "A");
    // Insert is on at first, so X pushes the text right and the last blank falls out: "Xabc".
    // After Ins the Y types over the a, which gives "XYbc".
    t.term().keys("X").key(key::Ins).keys("Y\r");
    READ();
    EXPECT_EQ(var("A").text(), "XYbc");
    // The key changes the lasting setting and not just this READ's state, so it is still off
    // afterwards.
    EXPECT_FALSE(READINSERT());
}

TEST_F(GetReadTest, ScoreboardShowsTheInsertState) {
    // The insert state is shown on the top row from column 60, so the field is placed on row 5,
    // out of its way.
    SET(Setting::Scoreboard, true);
    t.rt().vars().assign("A", Value("abc"));
    GET(5, 0, "A");
    t.term()
        .then([&] { EXPECT_EQ(row(0, 60, 62), Picture{"   "}); })
        .key(key::Ins)
        .then([&] { EXPECT_EQ(row(0, 60, 62), Picture{"Ins"}); })
        .key(key::Enter);
    READ();
    SET(Setting::Scoreboard, false);
    CLEAR();
    GET(5, 0, "A");
    t.term().key(key::Ins).then([&] { EXPECT_EQ(row(0, 60, 62), Picture{"   "}); }).key(key::Enter);
    READ();
}

TEST_F(GetReadTest, AnImpossibleDateCannotBeLeftExceptByEsc) {
    Date d{};
    t.rt().vars().assign("D", Value(d));
    GET(1, 0, "D");
    EXPECT_EQ(row(1, 0, 7), Picture{"  /  /  "});
    // Confirm is needed here so that the sixth digit does not leave the field and the check of the
    // date waits for Enter.
    SET(Setting::Confirm, true);
    t.term().keys("023024").key(key::Enter);  // the field is full (a bell); 02/30/24 is refused (a bell)
    // The refused text is still in the field, so typing month and day over it is enough: 02/30/24
    // becomes 02/10/24. The two-digit year 24 is read as 1924.
    t.term().key(key::Home).keys("0210").key(key::Enter);
    READ();
    EXPECT_EQ(var("D").date(), date_from_civil(1924, 2, 10));
    EXPECT_EQ(t.term().bells(), 2);
    GET(1, 0, "D");
    // This makes the month 99, which could not be accepted, but Esc leaves without checking it and
    // the earlier date stays.
    t.term().key(key::Home).keys("99").key(key::Esc);
    READ();
    EXPECT_EQ(var("D").date(), date_from_civil(1924, 2, 10));
}

TEST_F(GetReadTest, ClearGetsDropsThePendingFields) {
    t.rt().vars().assign("A", Value("x"));
    GET(1, 0, "A");
    CLEAR_GETS();
    EXPECT_FALSE(READ());  // nothing to read: it does not wait for a key
    EXPECT_TRUE(t.term().script_done());
}

TEST_F(GetReadTest, FieldsAreFoundAsVariablesAreFound) {
    t.rt().vars().declare_public("VARHOLD");
    t.rt().vars().assign("VARHOLD", Value("pub"));
    {
        ProcFrame f(t.rt(), "caller");
        // The private variable hides the public one of the same name while the frame lives. Both
        // GET and READ therefore work on "priv", and the public value is in view again, unchanged,
        // once the frame ends.
        f.private_var("VARHOLD", Value("priv"));
        GET(1, 0, "varhold");
        t.term().keys("Q\r");
        READ();
        EXPECT_EQ(var("VARHOLD").text(), "Qriv");
    }
    EXPECT_EQ(var("VARHOLD").text(), "pub");
}

// One field, VN, of a current record, standing in for the tables layer.
class OneField : public FieldAccess {
public:
    Value vn = Value::number(3, 0);
    bool get_field(const std::string& key, Value& out) override {
        // False means there is no such field, and the search for the name can go on among the
        // variables.
        if (key != "VN") return false;
        out = vn;
        return true;
    }
    bool put_field(const std::string& key, const Value& v) override {
        if (key != "VN") return false;
        vn = v;
        return true;
    }
    bool get_alias_field(const std::string&, const std::string&, Value&) override { return false; }
    bool put_alias_field(const std::string&, const std::string&, const Value&) override { return false; }
};

TEST_F(GetReadTest, AFieldOfTheCurrentRecordComesBeforeAVariable) {
    OneField record;
    // A variable of the same name exists on purpose: if it were edited in place of the field, its
    // 99 would change.
    t.rt().vars().assign("VN", Value(99));
    t.rt().vars().set_field_access(&record);
    GET(1, 0, "vn", "999");
    EXPECT_EQ(row(1, 0, 2), Picture{"  3"});
    t.term().keys("42\r");
    READ();
    // The record is local to this test while the run time belongs to the fixture and lives longer,
    // so the pointer is taken back before the record goes.
    t.rt().vars().set_field_access(nullptr);
    EXPECT_EQ(record.vn.num(), 42);
    EXPECT_EQ(var("VN").num(), 99);
}

TEST_F(GetReadTest, NamesThatCannotBeEditedAreErrors) {
    std::vector<std::string> raised;
    // The handler name is captured by value, because the loop variable changes while the lambdas
    // live on. Answering false drops the field, so the program goes on and nothing is queued.
    for (const char* handler : {kUndefError, kMiscError})
        t.rt().procs().define(handler, [&raised, handler](Args&) {
            raised.push_back(handler);
            return Value(false);
        });
    t.rt().vars().assign("ARR", Value::array(2));
    GET(1, 0, "NOSUCH");
    GET(2, 0, "ARR");
    EXPECT_EQ(raised, (std::vector<std::string>{kUndefError, kMiscError}));
    EXPECT_EQ(t.rt().gets().size(), 0u);
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

using GetClausesTest = GetReadTest;

TEST_F(GetClausesTest, WhenSkipsFieldsValidAndRangeKeepTheCursorInTheField) {
    // In the second case the digits 42 fill N, and the range 1 to 9 holds the cursor there until 7
    // is entered. In the fourth, A is "no ", so N is skipped going down to B, and Up passes over
    // it again on the way back to A.
    struct Case {
        const char* what;
        std::vector<int> keys;
        const char* a;
        int n;
        const char* b;
    } cases[] = {
        // Three letters fill A and move on. N's WHEN holds only while A is
        // "yes"; B's VALID wants it not to start with "x".
        {"WHEN false: skipped", {'n', 'o', ' ', 'z', key::Enter}, "no ", 5, "zbb"},
        {"WHEN true: entered, RANGE refuses 42, takes 7",
         {'y', 'e', 's', '4', '2', key::Home, 25, '7', key::Enter, key::Enter}, "yes", 7, "bbb"},
        {"VALID false holds the field", {'n', 'o', ' ', 'x', key::Enter, key::Home, 'o', key::Enter}, "no ", 5, "obb"},
        {"Up passes over the skipped field", {'n', 'o', ' ', key::Up, 'q', key::Enter, 'k', key::Enter}, "qo ", 5, "kbb"},
        {"Esc leaves whatever VALID says", {key::Enter, 'x', key::Esc}, "aaa", 5, "bbb"},
    };
    for (const Case& c : cases) {
        t.rt().vars().assign("A", Value("aaa"));
        t.rt().vars().assign("N", Value(5));
        t.rt().vars().assign("B", Value("bbb"));
        GET(1, 0, "A");
        // The clauses are attached through the returned pointer after the field is placed, and
        // must be set before READ, which is what asks them.
        Get* n = t.rt().gets().get(t.rt(), 2, 0, "N", "99");
        // The condition reads the variable, not the screen, so A's new value must be stored before
        // the next field's WHEN is asked.
        n->when = [&] { return var("A").text() == "yes"; };
        n->range = std::pair{Value(1), Value(9)};
        Get* b = t.rt().gets().get(t.rt(), 3, 0, "B", "");
        // The typed text has to be in the variable already when VALID is asked, or the x would go
        // unseen. In the Esc case B still ends as "bbb", so leaving that way brings back the old
        // value.
        b->valid = [&] { return var("B").text()[0] != 'x'; };
        for (int k : c.keys) t.term().key(k);
        READ();
        EXPECT_EQ(var("A").text(), c.a) << c.what;
        EXPECT_EQ(var("N").num(), c.n) << c.what;
        EXPECT_EQ(var("B").text(), c.b) << c.what;
        EXPECT_TRUE(t.term().script_done()) << c.what;
    }
}

TEST_F(GetClausesTest, ReadvarNamesTheFieldBeingEditedAndUpdatedTellsAChange) {
    t.rt().vars().assign("A", Value("aaa"));
    GET(1, 0, "A");
    // The name is known only while READ is editing the field, so it is checked from inside the
    // script; afterwards it is empty.
    t.term().then([&] { EXPECT_EQ(t.rt().gets().current_var(), "A"); }).key(key::Enter);
    READ();
    EXPECT_FALSE(t.rt().gets().updated());
    EXPECT_EQ(t.rt().gets().current_var(), "");
    GET(1, 0, "A");
    t.term().keys("b").key(key::Enter);
    READ();
    // The flag speaks of the latest READ: the first one accepted the value as it was, and this one
    // changed a letter.
    EXPECT_TRUE(t.rt().gets().updated());
}

TEST_F(GetClausesTest, AValueOutOfRangeIsToldOnTheTopRowUntilTheNextKey) {
    t.screen().say(0, 0, std::string(kCols, '='), 0x07);
    t.rt().vars().assign("N", Value(5));
    Get* n = t.rt().gets().get(t.rt(), 5, 0, "N", "99");
    n->range = std::pair{Value(1), Value(9)};
    std::string before;  // the top row once READ began (with the scoreboard's place)
    // The top row is recorded only after READ has begun, as READ itself may change it. "Range: 1 -
    // 9" is 12 characters long, so it covers columns 60 to 71 and the rest of the row is compared
    // from 72 on.
    t.term()
        .then([&] { before = test::row_text(t.screen(), 0); })
        .keys("12")
        .key(key::Enter)
        .then([&] { EXPECT_EQ(test::row_text(t.screen(), 0), before.substr(0, 60) + "Range: 1 - 9" + before.substr(72)); })
        .key(key::Home)
        .then([&] { EXPECT_EQ(test::row_text(t.screen(), 0), before) << "what the note covered is back"; })
        .key(key::Esc);
    READ();
    // A long note keeps within the row.
    t.rt().vars().assign("D", Value("m"));
    Get* d = t.rt().gets().get(t.rt(), 5, 0, "D", "X");
    // This note takes 7 + 20 + 3 + 20 = 50 characters. Started at column 60 it would run off the
    // 80-column row, so it begins at column 30 and ends in the last column.
    d->range = std::pair{Value(std::string(20, 'a')), Value(std::string(20, 'b'))};
    t.term()
        .keys("z")
        .then([&] { EXPECT_EQ(test::row_text(t.screen(), 0, 30), "Range: " + std::string(20, 'a') + " - " + std::string(20, 'b')); })
        .key(key::Esc);
    READ();
}

}  // namespace
}  // namespace vk
