// Alt-U and Alt-O in a whole workbench run: the steps of one editing loop
// outlive the editor's restarts, and whatever the key handler has the
// editor type (a look-up's syntax, the clipboard) is one step.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "tables/xbase_data.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using HistoryKeys = test::Session;

const int kAltU = vk::key::alt_letter('U'), kAltO = vk::key::alt_letter('O');

// Creates the program FOO and passes the sign-on box.
void create_foo(vk::HeadlessTerminal& t) { t.key(key::Enter).key(key::Enter).key(key::Enter).key(' '); }

std::string text_now() { return vk::FIELD_GET("PRG").text(); }

TEST_F(HistoryKeys, UndoAndRedoGoOnAcrossAnAltSRestart) {
    std::string after_undo, after_redo;
    create_foo(keys());
    keys().keys("abc def").key(key::AltS)
        .key(kAltU).key(kAltU).key(key::AltS).then([&] { after_undo = text_now(); })
        .key(kAltO).key(key::AltS).then([&] { after_redo = text_now(); })
        .key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_EQ(after_undo, "* foo\r\n");
    EXPECT_EQ(after_redo, "abc * foo\r\n");
    EXPECT_EQ(text_now(), "abc * foo\r\n");
    EXPECT_TRUE(keys().script_done());
}

TEST_F(HistoryKeys, ALookUpsSyntaxAndAPasteAreOneStepEach) {
    std::string picked, pasted, undone;
    create_foo(keys());
    keys().key(key::F2).key(key::End).key(key::Enter).key(key::AltS)  // the last command's syntax
        .then([&] { picked = text_now(); })
        .key(kAltU).key(key::AltS).then([&] { undone = text_now(); })
        // A block copied (the markers go: one step), then pasted twice.
        .key(key::AltM).keys("ab").key(key::Enter).keys("cd").key(key::AltM).key(key::F8)
        .key(key::CtrlPgUp).key(key::AltP).key(key::AltP).key(key::AltS).then([&] { pasted = text_now(); })
        .key(kAltU).key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_GT(picked.size(), std::string("* foo\r\n").size());
    EXPECT_EQ(undone, "* foo\r\n");
    EXPECT_EQ(pasted, "ab\r\ncdab\r\ncdab\r\ncd* foo\r\n");
    EXPECT_EQ(text_now(), "ab\r\ncdab\r\ncd* foo\r\n");
}

}  // namespace
}  // namespace velkan
