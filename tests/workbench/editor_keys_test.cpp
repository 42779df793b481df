// Key sequences of the program editor in a whole workbench run, where the
// exact state (records of the reference tables, the stored list's bytes)
// is easier to see than on a terminal.
#include <gtest/gtest.h>

#include <vector>

#include "editor/state.h"
#include "editor/variable_list.h"
#include "core/keyboard.h"
#include "core/xbase.h"
#include "core/runtime.h"
#include "tables/workarea.h"
#include "tables/xbase_data.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using EditorKeys = test::Session;

// Creates the program FOO and passes the sign-on box.
void create_foo(vk::HeadlessTerminal& t) { t.key(key::Enter).key(key::Enter).key(key::Enter).key(' '); }

void add(vk::HeadlessTerminal& t, std::string_view name) { t.key(key::F4).keys(name).key(key::Enter); }

double recno_in(const char* table) {
    vk::SELECT(table);
    double r = vk::RECNO();
    vk::SELECT("PRG");
    return r;
}

TEST_F(EditorKeys, FilteredLookUpsGoBackToThePreviousRecordAfterEsc) {
    double funct_before = 0, comand_picked = 0;
    create_foo(keys());
    keys().key(key::F3).keys("S").key(key::Enter)  // a function picked: FUNCT on it
        .then([&] { funct_before = recno_in("FUNCT"); })
        .key(key::alt_f(3)).key(key::PgDn).key(key::Esc)
        .then([&] {
            vk::SELECT("FUNCT");
            EXPECT_EQ(vk::RECNO(), funct_before);
            EXPECT_EQ(vk::DBFILTER(), "");
            vk::SELECT("PRG");
            EXPECT_EQ(wb.last_pick, LastPick::None);
        })
        .key(key::alt_f(2)).key(key::Down).key(key::Enter)  // the second procedure
        .then([&] {
            vk::SELECT("COMAND");
            comand_picked = vk::RECNO();
            EXPECT_EQ(vk::FIELD_GET("CODE").text().substr(0, 3), "PRC");
            EXPECT_EQ(vk::DBFILTER(), "");
            vk::SELECT("PRG");
            EXPECT_EQ(wb.last_pick, LastPick::Command);
        })
        // F2 and Esc: COMAND stays where the F2 highlight was, not on the pick.
        .key(key::F2).key(key::Down).key(key::Esc)
        .then([&] {
            vk::SELECT("COMAND");
            EXPECT_NE(vk::RECNO(), comand_picked);
            EXPECT_EQ(vk::FIELD_GET("COMAND").text().substr(0, 2), "* ");
            vk::SELECT("PRG");
            EXPECT_EQ(wb.last_pick, LastPick::None);
        })
        .key(key::Esc).keys("Y");
    VELKAN(std::string("foo"), wb);
    EXPECT_TRUE(keys().script_done());
}

TEST_F(EditorKeys, TheListIsStoredAsFifteenCharacterEntriesInItsLastOrder) {
    create_foo(keys());
    for (const char* name : {"ZETA", "alpha", "Beta"}) add(keys(), name);
    keys().key(key::F5).key(key::Esc);  // sorted, nothing picked
    add(keys(), "ID");
    // Ctrl-F5 shows the present order: Beta ZETA alpha ID; the third goes.
    keys().key(key::ctrl_f(5)).key(key::Down).key(key::Down).key(key::Enter)
        .then([&] {
            const vk::Array& list = variable_list().arr();
            EXPECT_EQ(list[2].text(), "ID             ");
            EXPECT_TRUE(list[3].is_undefined());
            EXPECT_EQ(vk::FIELD_GET("VN").num(), 3);
        })
        .key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_EQ(vk::FIELD_GET("HOLDVAR").text(), "Beta           ZETA           ID             ");
    EXPECT_EQ(vk::FIELD_GET("VN").num(), 3);
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "ZETAalphaBetaID* foo\r\n");
    EXPECT_TRUE(keys().script_done());
}

// A filtered look-up over a table with no entry of its kind: Esc leaves
// everything as it was; Enter types nothing and F7 then shows empty notes.
TEST_F(EditorKeys, AFilteredLookUpWithNothingToListTypesNothing) {
    double before = 0;
    create_foo(keys());
    keys().then([&] {
              vk::SELECT("FUNCT");
              // The workbench has its tables shared: a change needs the lock.
              ASSERT_TRUE(vk::rt().areas().lock_table());
              for (vk::GO_TOP(); !vk::EOF_(); vk::SKIP())
                  if (vk::FIELD_GET("CODE").text().rfind("UDF", 0) == 0) vk::REPLACE("CODE", vk::Value("FUN"));
              vk::rt().areas().unlock();
              vk::GO_TOP();
              before = vk::RECNO();
              vk::SELECT("PRG");
          })
        .key(key::alt_f(3)).key(key::Esc)
        .then([&] {
            EXPECT_EQ(recno_in("FUNCT"), before);
            EXPECT_EQ(wb.last_pick, LastPick::None);
        })
        .key(key::alt_f(3)).key(key::Enter)
        .then([&] { EXPECT_EQ(wb.last_pick, LastPick::Function); })
        .key(key::F7)
        .then([&] {
            EXPECT_NE(vk::test::row_text(t.screen(), 19).find("\u2514"), std::string::npos) << "the notes window";
            EXPECT_EQ(vk::test::row_text(t.screen(), 2).find("* foo"), std::string::npos);
        })
        .key(key::Esc)
        .key(key::F10);
    VELKAN(std::string("foo"), wb);
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "* foo\r\n");
    EXPECT_TRUE(keys().script_done());
}

// A full list: F4 does nothing and says nothing; Ctrl-F5's window stops at row 15.
TEST_F(EditorKeys, AFullListTakesNoMoreNames) {
    create_foo(keys());
    keys().then([&] {
              vk::Array& list = variable_list().arr();
              for (int i = 0; i < 100; ++i) list[static_cast<std::size_t>(i)] = vk::Value("V" + std::to_string(i + 1));
              vk::REPLACE("VN", vk::Value(100));
          })
        .key(key::F4).keys("x")
        .key(key::ctrl_f(5))
        .then([&] {
            EXPECT_NE(vk::test::row_text(t.screen(), 2).find("CHOOSE VARIABLE"), std::string::npos);
            constexpr unsigned char kBottomLeft = 0xC0;  // the frame's corner
            EXPECT_EQ(t.screen().ch(15, 59), kBottomLeft);
            EXPECT_NE(t.screen().ch(16, 59), kBottomLeft);
        })
        .key(key::Esc)
        .key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "x* foo\r\n");
    EXPECT_EQ(vk::FIELD_GET("VN").num(), 100);
    EXPECT_TRUE(keys().script_done());
}

// Alt-P before the first F8 of the run: there is no clipboard yet, and
// nothing is typed.
TEST_F(EditorKeys, PasteBeforeAnyCopyTypesNothing) {
    create_foo(keys());
    keys().key(key::AltP).keys("x").key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "x* foo\r\n");
    EXPECT_TRUE(keys().script_done());
}

// F6 types a file at the cursor, splitting the line; lines ended by LF or
// CR alone stay lines too.
struct TypedFile {
    const char* name;
    const char* contents;
};

class TypeAFile : public test::Session, public ::testing::WithParamInterface<TypedFile> {};

TEST_P(TypeAFile, ItsLinesArriveAtTheCursor) {
    vk::test::write_file(work.file("INC.PRG"), GetParam().contents);
    create_foo(keys());
    keys().key(key::Right).key(key::F6).key(key::Enter).key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "*one\r\n\r\ntwo\r\n foo\r\n");
    EXPECT_TRUE(keys().script_done());
}

INSTANTIATE_TEST_SUITE_P(LineEnds, TypeAFile,
                         ::testing::Values(TypedFile{"CrLf", "one\r\n\r\ntwo\r\n"},
                                           TypedFile{"LfAlone", "one\n\ntwo\n"},
                                           TypedFile{"Mixed", "one\n\r\ntwo\r\n"},
                                           TypedFile{"CrAlone", "one\r\rtwo\r"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Ins pressed in a dialog's entry field switches the run time's insert
// state; back in the editor, typing goes on in the mode the indicator shows.
struct DialogWithIns {
    const char* name;
    std::vector<int> open;  // keys that open the dialog
    std::vector<int> close; // keys typed after Ins that close it
};

class InsInADialog : public test::Session, public ::testing::WithParamInterface<DialogWithIns> {};

TEST_P(InsInADialog, LeavesTheEditorInInsertMode) {
    create_foo(keys());
    for (int k : GetParam().open) keys().key(k);
    keys().key(key::Ins);
    for (int k : GetParam().close) keys().key(k);
    keys().key(key::Home).keys("ab")
        .then([&] {
            EXPECT_TRUE(vk::READINSERT());
            EXPECT_NE(vk::test::row_text(t.screen(), 23).find("<  Insert >"), std::string::npos);
        })
        .key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_EQ(vk::FIELD_GET("PRG").text().substr(0, 4), "ab* ");
    EXPECT_TRUE(keys().script_done());
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, InsInADialog,
    ::testing::Values(DialogWithIns{"AddVariable", {key::F4}, {key::Esc}},
                      DialogWithIns{"FindLine", {key::AltF}, {'1', key::Enter}},
                      DialogWithIns{"BlockFile", {key::alt_f(8)}, {' ', key::Enter}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace velkan
