/*
 * Tests undo and redo of the memo editor, mainly through whole editor runs. Keys are queued on a
 * headless terminal, memoedit consumes them, and a user function turns some private key codes into
 * calls on the active edit session. The history object belongs to the test and is handed to each
 * run by pointer, so steps can carry over from one run to the next or be cleared in between. The
 * last test drives the history directly on a document.
 */
#include "ui/edit/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ui/edit/document.h"
#include "core/keyboard.h"
#include "ui/memoedit.h"
#include "core/xbase.h"
#include "support/test_support.h"

namespace vk {
namespace {

constexpr int kCtrlB = 2, kCtrlT = 20, kCtrlW = 23, kCtrlY = 25;
constexpr int kUndo = 278, kRedo = 280, kPaste = 281, kUndoAll = 290, kRedoAll = 291;

// An editor whose user function undoes and redoes on keys of its own, and
// queues `paste` (as KEYBOARD does) on another.
class History : public ::testing::Test {
protected:
    // Registers the user function with the current run time. Some tests call this again by hand
    // after making a new run time, which has neither the function nor the insert setting yet.
    void SetUp() override {
        rt().settings().insert_mode = true;
        rt().procs().define("UF", [this](Args& a) {
            // Acts only when the first argument is 1 or 2; other calls are answered with 0, so no
            // key is acted on then.
            if (arg_int(a, 0) != 1 && arg_int(a, 0) != 2) return Value(0);
            EditSession* s = active_edit_session();
            switch (rt().keyboard().lastkey()) {
                case kUndo: s->undo(); break;
                case kRedo: s->redo(); break;
                case kPaste: KEYBOARD(paste); break;
                case kUndoAll:
                    // The text is saved before the steps are taken back, so that the result after
                    // redoing them all can be compared with it. undo() answers false when no step
                    // is left, which ends the loop.
                    before_undo = s->lines().str();
                    while (s->undo()) {}
                    all_undone = s->lines().str();
                    break;
                case kRedoAll:
                    while (s->redo()) {}
                    break;
                default: break;
            }
            return Value(0);
        });
    }
    // Runs the editor over the queued keys and returns the text it ends with. The keys must be
    // queued before the call, and they need to end with one that leaves the editor, here Ctrl-W.
    std::string edit(std::string text, std::size_t line_length = 40) {
        MemoeditOptions o;
        o.text = std::move(text);
        o.top = 2, o.left = 1, o.bottom = 22, o.right = 77;
        o.line_length = static_cast<int>(line_length);
        o.tab_size = 3;
        o.user_function = "UF";
        o.history = &history;
        return memoedit(o);
    }
    HeadlessTerminal& keys() { return t.term(); }

    test::TestRuntime t;
    edit::History history;
    // Filled or read by the user function while the editor runs: paste is what it queues, the
    // other two are texts it saves for comparison.
    std::string paste, before_undo, all_undone;
};

TEST_F(History, EachUndoTakesBackOneStep) {
    struct Case {
        const char* what;
        std::vector<int> keys;  // then one undo
        std::string after_undo;
    };
    auto text = [](std::string s) {
        std::vector<int> k;
        for (unsigned char c : s) k.push_back(c);
        return k;
    };
    auto plus = [](std::vector<int> a, std::vector<int> b) { return a.insert(a.end(), b.begin(), b.end()), a; };
    const Case cases[] = {
        {"a typed word, with the blank after it, is one step", text("hello world"), "hello abc\r\ndef"},
        {"a word typed after a move is a step of its own",
         plus(text("ab"), plus({key::Right}, text("cd"))), "ababc\r\ndef"},
        {"a run of Backspaces", plus(text("xy "), {key::Backspace, key::Backspace}), "xy abc\r\ndef"},
        {"Enter", {key::Right, key::Enter}, "abc\r\ndef"},
        {"Ctrl-Y", {kCtrlY}, "abc\r\ndef"},
        {"Ctrl-T", {kCtrlT}, "abc\r\ndef"},
        {"Del at a line's end joins, and comes apart again", {key::End, key::Del}, "abc\r\ndef"},
        {"nothing to undo", {}, "abc\r\ndef"},
    };
    for (const Case& c : cases) {
        // Each case gets its own run time, a new setup and an empty history; steps left from the
        // case before would otherwise be there to undo.
        test::TestRuntime fresh;
        fresh.rt().settings().insert_mode = true;
        SetUp();
        history = edit::History{};
        for (int k : c.keys) fresh.term().key(k, k == key::Right || k == key::End);
        // One undo, then the end of the edit. For "hello world" it takes back "world" alone and
        // leaves "hello " before the old text.
        fresh.term().key(kUndo).key(kCtrlW);
        EXPECT_EQ(edit("abc\r\ndef"), c.after_undo) << c.what;
    }
}

TEST_F(History, RedoDoesTheStepsAgainUntilSomethingNewIsDone) {
    // Two words make two steps. Both are undone and one is redone, which brings back "one " with
    // its blank.
    keys().keys("one two").key(kUndo).key(kUndo).key(kRedo).key(kCtrlW);
    EXPECT_EQ(edit(""), "one ");
    history = edit::History{};
    // A new edit after an undo drops what could have been done again.
    keys().keys("one two").key(kUndo).keys("X").key(kRedo).key(kCtrlW);
    EXPECT_EQ(edit(""), "one X");
}

// Whatever keys did, taking every step back gives the text it began with,
// and doing them all again the text they made: on soft-wrapped paragraphs
// that re-flow with each key, too.
TEST_F(History, UndoingEverythingGivesBackTheStartWhateverTheKeys) {
    // Mixes soft breaks (141 and LF) with hard ones, an empty line and a line longer than the 16
    // columns used below, so that wrapping happens all the time.
    const std::string start =
        "the quick brown \x8d\nfox jumps over \x8d\nthe lazy dog\r\n\r\nshort\r\nlines here\r\n"
        "and a long line that is longer than the line length\r\nend";
    const int pool[] = {'a', 'b', ' ', ' ', 'x', key::Enter, key::Backspace, key::Del, kCtrlY, kCtrlT, kCtrlB,
                        key::Up, key::Down, key::Left, key::Right, key::Home, key::End, key::Tab, key::Ins};
    // The fixed seed gives the same keys on each run, so a round that fails can be repeated.
    std::mt19937 random(21);
    for (int round = 0; round < 40; ++round) {
        test::TestRuntime fresh;
        SetUp();
        fresh.rt().settings().insert_mode = true;
        history = edit::History{};
        for (int i = 0; i < 60; ++i) {
            int k = pool[random() % std::size(pool)];
            bool cursor = k == key::Up || k == key::Down || k == key::Left || k == key::Right || k == key::Home ||
                          k == key::End;
            fresh.term().key(k, cursor);
        }
        fresh.term().key(kUndoAll).key(kRedoAll).key(kCtrlW);
        std::string result = edit(start, 16);
        ASSERT_TRUE(fresh.term().script_done());
        // Compared as whole texts, soft breaks included: an undo that merely wrapped the paragraph
        // anew could differ in those.
        EXPECT_EQ(all_undone, start) << "round " << round;
        EXPECT_EQ(result, before_undo) << "round " << round;
    }
}

TEST_F(History, AQueuedTextIsOneStep) {
    paste = "first;second line;third";
    // The undo takes back only the y typed after the queued text. In the second run nothing
    // follows that text, so one undo removes all three lines and leaves the x.
    keys().keys("x").key(kPaste).keys("y").key(kUndo).key(kCtrlW);
    EXPECT_EQ(edit(""), "xfirst\r\nsecond line\r\nthird");
    history = edit::History{};
    keys().keys("x").key(kPaste).key(kUndo).key(kCtrlW);
    EXPECT_EQ(edit(""), "x");
}

TEST_F(History, StepsOutliveTheEditorRunAndWhatChangedBetweenIsAStep) {
    keys().keys("abc def").key(kCtrlW);
    std::string kept = edit("");
    EXPECT_EQ(kept, "abc def");
    // The caller changed the text between two runs (as block markers are
    // taken out): that is a step, and the steps before it still fit.
    keys().key(kUndo).key(kCtrlW);
    // The text differs from what the last run left by "!", and this change goes on the history as
    // a step. One undo removes it; the two undos of the next run take back "def" and "abc ". Three
    // redos then restore all of it.
    EXPECT_EQ(edit("abc def!"), "abc def");
    keys().key(kUndo).key(kUndo).key(kCtrlW);
    EXPECT_EQ(edit("abc def"), "");
    keys().key(kRedo).key(kRedo).key(kRedo).key(kCtrlW);
    EXPECT_EQ(edit(""), "abc def!");
}

TEST_F(History, ReplacesBetweenBeginAndEndAreOneStep) {
    rt().procs().define("RU", [](Args& a) {
        if (arg_int(a, 0) == 0 || arg_int(a, 0) == 3) return Value(0);
        EditSession* s = active_edit_session();
        if (rt().keyboard().lastkey() == kPaste) {
            s->begin_step();
            s->replace(edit::Pos{0, 0}, 3, "ONE");
            s->replace(edit::Pos{2, 4}, 1, "[x]");
            s->end_step();
        } else if (rt().keyboard().lastkey() == kUndo) {
            s->undo();
        }
        return Value(0);
    });
    MemoeditOptions o;
    o.text = "one\r\ntwo\r\nand x";
    o.user_function = std::string("RU");
    o.history = &history;
    keys().key(kPaste).key(kCtrlW);
    EXPECT_EQ(memoedit(o), "ONE\r\ntwo\r\nand [x]");
    // The second run starts with just the text the first one left, so no step for an outside
    // change comes before the pair.
    o.text = "ONE\r\ntwo\r\nand [x]";
    keys().key(kUndo).key(kCtrlW);
    EXPECT_EQ(memoedit(o), "one\r\ntwo\r\nand x");
}

TEST(HistoryLimit, KeepsAtLeastAThousandSteps) {
    edit::History h(1000);
    edit::Document doc("", 100, 3);
    for (int i = 0; i < 1200; ++i) {
        auto [first, last] = doc.reach();
        // The lines within reach of the edit are captured before typing; finish() then works out
        // the change from the lines as they are afterwards. The order matters, since a capture
        // made later would find nothing changed.
        edit::Capture c(doc.lines(), first, last, doc.cursor());
        doc.type('a', true);
        edit::Change change;
        ASSERT_TRUE(c.finish(doc.lines(), change));
        h.record(std::move(change), c.cursor_before(), doc.cursor(), false);
    }
    int undone = 0;
    while (h.undo(doc)) ++undone;
    // Of 1200 recorded letters the oldest 200 steps were dropped, so 1000 can be undone and 200
    // letters stay in the text.
    EXPECT_EQ(undone, 1000);
    std::string left = doc.text();
    EXPECT_EQ(std::count(left.begin(), left.end(), 'a'), 200);
}

}  // namespace
}  // namespace vk
