// Text on its way into the workbench (import, F6, Alt-P, HLP.PRG) and out
// of it (NAME.PRG, block files): typed and stored as it stands, in CP437,
// and written back in the form of the file it replaces.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/errors.h"
#include "core/keyboard.h"
#include "tables/xbase_data.h"
#include "editor/state.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using vk::test::row_text;

// Creates the program FOO and passes the sign-on box.
void create_foo(vk::HeadlessTerminal& t) { t.key(key::Enter).key(key::Enter).key(key::Enter).key(' '); }
// Imports the only .PRG file of the directory as the program named on the
// command line and passes the sign-on box.
void import_it(vk::HeadlessTerminal& t) { t.key('I').key(key::Enter).key(key::Enter).key(key::Enter).key(' '); }

// Box drawing, shades and accented letters, as a UTF-8 file holds them, and
// their CP437 bytes.
const std::string kUtf8Text = "* \u2554\u2550\u2557 caf\u00e9 \u2591\u2592\u2593 \u00c7a\n? \"\u2502\u00fc\u2502\"\n";
const std::string kCp437Text = "* \xC9\xCD\xBB caf\x82 \xB0\xB1\xB2 \x80" "a\r\n? \"\xB3\x81\xB3\"\r\n";

class TextPaths : public test::Session {
protected:
    // A program record made before the run, as an earlier run left it.
    void store_program(const char* name, const std::string& text) {
        vk::rt().settings().default_dir = "\\VELKAN";
        vk::USE("PRG");
        vk::APPEND_BLANK();
        vk::REPLACE("PRGNAME", vk::Value(std::string(name)));
        vk::REPLACE("PRG", vk::Value::memo(text));
        vk::USE();
    }
    void SetUp() override {
        test::Session::SetUp();
        setenv("VELKAN_ENCODING", "cp437", 1);
    }
    void TearDown() override {
        unsetenv("VELKAN_ENCODING");
        test::Session::TearDown();
    }
};

TEST_F(TextPaths, F6TypesTheFileAsItStands) {
    // A continued line, an ESC and a Ctrl letter: none of them acts as a key.
    vk::test::write_file(work.file("INC.PRG"), "x = 1 + ;\r\n  2\x1b\x01\r\nEND\n");
    create_foo(keys());
    keys().key(key::F6).key(key::Enter).key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "x = 1 + ;\r\n  2\x1b\x01\r\nEND\r\n* foo\r\n");
    EXPECT_TRUE(keys().script_done());
}

TEST_F(TextPaths, F6TypesAUtf8FileAsItsCp437Bytes) {
    vk::test::write_file(work.file("INC.PRG"), kUtf8Text);
    create_foo(keys());
    keys().key(key::F6).key(key::Enter).key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), kCp437Text + "* foo\r\n");
}

// A file that cannot come in whole is refused with the reason; nothing is typed.
struct Refused {
    const char* name;
    std::string contents;
    const char* shown;
};

class F6Refuses : public TextPaths, public ::testing::WithParamInterface<Refused> {};

TEST_P(F6Refuses, NamingWhy) {
    vk::test::write_file(work.file("INC.PRG"), GetParam().contents);
    create_foo(keys());
    keys().key(key::F6).key(key::Enter)
        .then([&] {
            std::string box;
            for (int r = 0; r < vk::kRows; ++r) box += row_text(t.screen(), r);
            EXPECT_NE(box.find(GetParam().shown), std::string::npos) << box;
            EXPECT_NE(box.find("Nothing was typed."), std::string::npos);
        })
        .key(' ')
        .keys("x")
        .key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "x* foo\r\n");
    EXPECT_TRUE(keys().script_done());
}

INSTANTIATE_TEST_SUITE_P(
    Files, F6Refuses,
    ::testing::Values(Refused{"NoCp437Form", "one\ntwo \u00e9\nthree \u20ac\n",
                              "INC.PRG: line 3, column 7: U+20AC has no code page 437 form"},
                      Refused{"TooBig", std::string(vk::kTextLimit + 1, 'x'),
                              "INC.PRG: too big: 16,777,217 bytes; the editor holds 16,777,216"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TextPaths, AltPTypesTheClipboardAsItStands) {
    create_foo(keys());
    keys().then([&] { wb.clipboard = std::string("a;b\x1b"); })
        .key(key::AltP).key(key::F10);
    VELKAN(std::string("foo"), wb);
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "a;b\x1b* foo\r\n");
}

// Imported: the stored memo holds CP437 bytes and CR LF lines; F10 leaves
// the file byte for byte as it was read.
struct Imported {
    const char* name;
    std::string file;
    std::string memo;
};

class ImportRoundTrip : public TextPaths, public ::testing::WithParamInterface<Imported> {};

TEST_P(ImportRoundTrip, StoresCp437AndWritesTheFileBackAsItWas) {
    vk::test::write_file(work.file("BOX.PRG"), GetParam().file);
    import_it(keys());
    keys().key(key::F10);  // the text is the file's: nothing to write, nothing asked
    VELKAN(std::string("box"));
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), GetParam().memo);
    EXPECT_EQ(work_file("BOX.PRG"), GetParam().file);
    EXPECT_TRUE(keys().script_done());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportRoundTrip,
    ::testing::Values(Imported{"Utf8WithLf", kUtf8Text, kCp437Text},
                      Imported{"Utf8WithBomAndCrLf", "\xEF\xBB\xBF" "a\u00e9\r\nb\r\n", "a\x82\r\nb\r\n"},
                      Imported{"Cp437WithEofByte", kCp437Text + "\x1a", kCp437Text},
                      Imported{"CrAlone", "one\rtwo\r", "one\r\ntwo\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TextPaths, AnImportThatCannotComeInWholeMakesNothing) {
    vk::test::write_file(work.file("EURO.PRG"), "a\nb\n\u20ac\n");
    keys().key('I').key(key::Enter);
    try {
        VELKAN(std::string("euro"));
        ADD_FAILURE() << "the run went on";
    } catch (const vk::QuitSignal& q) {
        EXPECT_EQ(q.status, 1);
        EXPECT_EQ(q.message, "velkan: EURO.PRG: line 3, column 1: '\u20ac' has no code page 437 form; nothing was "
                             "imported (replace it, or keep the file in CP437)");
    }
    vk::SELECT("PRG");
    EXPECT_EQ(vk::LASTREC(), 0);
    EXPECT_EQ(work_file("EURO.PRG"), "a\nb\n\u20ac\n");
}

// The export and a block file drop the editor's soft line breaks; a new
// file takes the encoding VELKAN_ENCODING names.
TEST_F(TextPaths, SoftBreaksNeverReachAFile) {
    setenv("VELKAN_ENCODING", "utf-8", 1);
    store_program("FOO", "\xDE" "a = 1 + \x8d\n2 \x82\xDE\r\n");
    keys().key(' ')
        .key(key::alt_f(8)).keys("BLOCK.PRG").key(key::Enter)
        .key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_EQ(work_file("BLOCK.PRG"), "a = 1 + 2 \u00e9\x1a");
    EXPECT_EQ(work_file("FOO.PRG"), "a = 1 + 2 \u00e9\r\n\x1a");
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "a = 1 + \x8d\n2 \x82\r\n") << "the stored memo keeps them";
}

TEST_F(TextPaths, AUtf8HelpFileIsShownInCp437) {
    vk::test::write_file(work.file("HLP.PRG"), "F2 \u2500 commands\n");
    create_foo(keys());
    keys().key(key::F1)
        .then([&] { EXPECT_EQ(row_text(t.screen(), 2, 1, 16), "F2 \u2500 commands   "); })
        .key(key::Esc)
        .key(key::F10);
    VELKAN(std::string("foo"));
}

}  // namespace
}  // namespace velkan
