/*
 * Runs memoedit() on keys scripted beforehand and checks the text it returns, the rows it leaves
 * on the screen and the calls a user function receives. Settings, text and keys have to be in
 * place before the call, since it does not return until the edit ends; what must be seen midway is
 * captured by then() steps inside the key script. Recorder registers itself through rt() and notes
 * how the run time stood at each call. Table tests build a new TestRuntime for each case, so that
 * insert mode and unread keys from one case cannot reach the next.
 */
#include "ui/memoedit.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/errors.h"
#include "core/keyboard.h"
#include "support/test_support.h"

namespace vk {
namespace {

// Ctrl with a letter gives the letter's place in the alphabet, so B is 2 and W is 23. Cursor keys
// can share these codes, which is why key() takes a flag to tell them apart.
constexpr int kCtrlB = 2, kCtrlT = 20, kCtrlW = 23, kCtrlY = 25, kLf = 10;

// One call of the user function as it saw the run time.
struct Call {
    int mode, line, col;
    int lastkey;
    // The cursor's place on the whole screen, not in the window: with the window at row 2, column
    // 1, the start of the text is 2,1.
    int row, screen_col;
    friend bool operator==(const Call&, const Call&) = default;
};
// Lets gtest print a readable call when a comparison fails; it has to stand in the namespace of
// Call to be found.
std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << "{mode " << c.mode << ", line " << c.line << ", col " << c.col << ", key " << c.lastkey
              << ", at " << c.row << "," << c.screen_col << "}";
}

// A user function that records its calls and answers as told.
struct Recorder {
    std::vector<Call> calls;
    // Answer 0 leaves the key to the editor's own action, so a Recorder with no answer set only
    // watches.
    std::function<int(const Call&)> answer = [](const Call&) { return 0; };

    // The registered function keeps a pointer to this Recorder, so the Recorder must outlive the
    // edit and must not be moved or copied in its place. Where a test builds its own TestRuntime,
    // install() has to come after that, because it registers with whatever rt() gives at that
    // moment.
    void install(const char* name = "UF") {
        rt().procs().define(name, [this](Args& a) {
            Call c{arg_int(a, 0), arg_int(a, 1), arg_int(a, 2), rt().keyboard().lastkey(),
                   rt().screen().row(), rt().screen().col()};
            // Stored before answer() runs, so the record shows the state on entry even when the
            // answer queues keys, changes settings or starts another edit.
            calls.push_back(c);
            return Value(answer(c));
        });
    }
    std::vector<int> modes() const {
        std::vector<int> m;
        for (const Call& c : calls) m.push_back(c.mode);
        return m;
    }
};

class Memoedit : public ::testing::Test {
protected:
    // The workbench's editor window: rows 2-22, columns 1-77.
    static MemoeditOptions window(std::string text, int line_length = 120) {
        MemoeditOptions o;
        o.text = std::move(text);
        // This makes 21 rows of 77 columns, the numbers behind the paging and scrolling results
        // below.
        o.top = 2, o.left = 1, o.bottom = 22, o.right = 77;
        // The default of 120 is wider than the window, so a long line scrolls sideways before it
        // would wrap.
        o.line_length = line_length;
        o.tab_size = 3;
        return o;
    }
    std::string row(int r, int left = 1, int right = 77) { return test::row_text(t.screen(), r, left, right); }
    // Cuts as well as fills: resize() brings the string to exactly n characters, as row() returns
    // blanks up to the right edge too.
    static std::string padded(std::string s, std::size_t n = 77) { return s.resize(n, ' '), s; }
    HeadlessTerminal& keys() { return t.term(); }
    // Keys the way a person presses them: each one after the editor has
    // finished with the one before, so none is waiting ahead.
    static void pressed(HeadlessTerminal& term, std::initializer_list<int> codes) {
        // The pause leaves a moment with no key waiting, which is when an idle call can come.
        for (int k : codes) term.pause(0.2).key(k);
    }

    test::TestRuntime t;
};

TEST_F(Memoedit, TypesInInsertAndOverwriteMode) {
    struct Case {
        bool insert;
        std::string result;
    };
    // Two steps right put the cursor after "he". Inserting pushes "llo" along, while overwriting
    // replaces the two l's and leaves "heXYo".
    for (const Case& c : {Case{true, "heXYllo\r\nworld"}, Case{false, "heXYo\r\nworld"}}) {
        test::TestRuntime fresh;
        fresh.rt().settings().insert_mode = c.insert;
        fresh.term().key(key::Right, true).key(key::Right, true).keys("XY").key(kCtrlW);
        EXPECT_EQ(memoedit(window("hello\r\nworld")), c.result) << c.insert;
        // Compares the first line over eight columns: "heXYllo" needs one blank after it, "heXYo"
        // three. The blanks prove that nothing of the old line is left on the screen.
        EXPECT_EQ(test::row_text(fresh.screen(), 2, 1, 8), c.result.substr(0, c.result.find('\r')) + std::string(8 - c.result.find('\r'), ' '));
    }
}

TEST_F(Memoedit, EnterSplitsInInsertModeAndMovesDownInOverwrite) {
    struct Case {
        bool insert;
        std::string text, typed, result;
    };
    // The cursor stands after "a" when Enter comes. Inserting, "bc" goes to a new line and X lands
    // before it; overwriting, no break is added and X replaces the "d" of the next line.
    const Case cases[] = {
        {true, "abc\r\ndef", "X", "a\r\nXbc\r\ndef"},
        {false, "abc\r\ndef", "X", "abc\r\nXef"},
        // Overwrite at the last line adds a line to go on typing in.
        {false, "abc", "X", "abc\r\nX"},
    };
    for (const Case& c : cases) {
        test::TestRuntime fresh;
        fresh.rt().settings().insert_mode = c.insert;
        fresh.term().key(key::Right, true).key(key::Enter).keys(c.typed).key(kCtrlW);
        EXPECT_EQ(memoedit(window(c.text)), c.result) << c.text << " insert " << c.insert;
    }
}

TEST_F(Memoedit, TypingPastTheLineLengthWrapsWithSoftBreaks) {
    rt().settings().insert_mode = true;
    keys().keys("the quick brown fox jumps over the lazy dog").key(kCtrlW);
    std::string result = memoedit(window("", 20));
    // Both wrapped lines are exactly 20 characters with their closing blank, which stays in the
    // text before the break. A soft break is \x8d\n, distinct from the \r\n of Enter, so that
    // later edits can move it; HARDCR turns it into \r\n.
    EXPECT_EQ(result, "the quick brown fox \x8d\njumps over the lazy \x8d\ndog");
    EXPECT_EQ(row(2, 1, 21), "the quick brown fox  ");
    EXPECT_EQ(row(3, 1, 21), "jumps over the lazy  ");
    EXPECT_EQ(row(4, 1, 21), "dog                  ");
    Args a{Value(result)};
    EXPECT_EQ((*rt().procs().find("HARDCR"))(a).text(), "the quick brown fox \r\njumps over the lazy \r\ndog");
}

TEST_F(Memoedit, SoftWrappedParagraphsReflowAsTheyAreEdited) {
    rt().settings().insert_mode = true;
    std::string text = "the quick brown fox \x8d\njumps over the lazy \x8d\ndog\r\nend";
    // Words typed at the start push the rest down; deleting them pulls it back.
    keys().keys("a big ").key(kCtrlW);
    // The blank after a word counts towards the width. "brown fox jumps over" is 20 characters but
    // 21 with its blank, so "over" moves down. The hard break before "end" is not crossed by the
    // reflow.
    EXPECT_EQ(memoedit(window(text, 20)), "a big the quick \x8d\nbrown fox jumps \x8d\nover the lazy dog\r\nend");
    EXPECT_EQ(test::text_picture(t.screen(), 2, 1, 5, 20),
              (std::vector<std::string>{"a big the quick     ", "brown fox jumps     ", "over the lazy dog   ",
                                        "end                 "}));
    // Each call starts again from the original text. Deleting "the " leaves 16 characters on the
    // first line, and "jumps" would make 21, so the words below stay where they are.
    keys().key(key::Del).key(key::Del).key(key::Del).key(key::Del).key(kCtrlW);
    EXPECT_EQ(memoedit(window(text, 20)), "quick brown fox \x8d\njumps over the lazy \x8d\ndog\r\nend");
    // Typing at the end of the paragraph adds a line: the one below moves down.
    keys().key(key::Down, true).key(key::Down, true).key(key::End, true).keys(" and the cat sat down").key(kCtrlW);
    EXPECT_EQ(memoedit(window(text, 20)),
              "the quick brown fox \x8d\njumps over the lazy \x8d\ndog and the cat sat \x8d\ndown\r\nend");
    // The paragraph's third line is on row 4. Its new fourth line takes row 5, and "end" has to be
    // redrawn on row 6.
    EXPECT_EQ(test::text_picture(t.screen(), 4, 1, 6, 20),
              (std::vector<std::string>{"dog and the cat sat ", "down                ", "end                 "}));
}

TEST_F(Memoedit, LongLinesScrollSideways) {
    rt().settings().insert_mode = true;
    std::string typed;
    for (int i = 0; i < 80; ++i) typed += static_cast<char>('0' + i % 10);
    std::string line_after_80;
    // The row is captured while the edit is still running, before Home scrolls back. It holds the
    // 76 digits from column 4 on and one blank for the cursor at column 80.
    keys().keys(typed).then([&] { line_after_80 = row(2); }).key(key::Home, true).key(kCtrlW);
    EXPECT_EQ(memoedit(window("")), typed);
    // Cursor at column 80: the window shows columns 4 to 80.
    EXPECT_EQ(line_after_80, padded(typed.substr(4)));
    EXPECT_EQ(row(2), typed.substr(0, 77));  // Home scrolled back
}

// Six lines "a1 b1 c1" to "a6 b6 c6", with line n (from 1) replaced; a
// replacement of two lines stands for both, joined.
std::string six_lines(int n = 0, const std::string& line = "", bool joined = false) {
    std::string text;
    for (int i = 1; i <= 6; ++i) {
        if (joined && i == n + 1) continue;
        std::string l = i == n ? line : "a" + std::to_string(i) + " b" + std::to_string(i) + " c" + std::to_string(i);
        text += (text.empty() ? "" : "\r\n") + l;
    }
    return text;
}

// The X typed after the keys marks where the cursor ended, so the returned text alone shows each
// movement.
TEST_F(Memoedit, CursorAndEditingKeysPutTheNextCharacterWhereExpected) {
    struct Case {
        const char* what;
        std::vector<int> keys;  // then X is typed in insert mode
        std::string result;
    };
    const int CtrlRight = key::CtrlRight;
    const Case cases[] = {
        {"Right", {key::Right, key::Right}, six_lines(1, "a1X b1 c1")},
        {"End", {key::End}, six_lines(1, "a1 b1 c1X")},
        {"Home", {key::Down, key::End, key::Home}, six_lines(2, "Xa2 b2 c2")},
        {"Right past the end fills with blanks", {key::End, key::Right, key::Right}, six_lines(1, "a1 b1 c1  X")},
        {"Left at a line's start goes to the end above", {key::Down, key::Left}, six_lines(1, "a1 b1 c1X")},
        {"Up on the first line stays", {key::Up}, six_lines(1, "Xa1 b1 c1")},
        {"Down on the last line stays", {key::CtrlPgDn, key::Down}, six_lines(6, "a6 b6 c6X")},
        {"Ctrl-Right", {CtrlRight}, six_lines(1, "a1 Xb1 c1")},
        {"Ctrl-Right past the last word", {CtrlRight, CtrlRight, CtrlRight}, six_lines(2, "Xa2 b2 c2")},
        {"Ctrl-Left", {key::End, key::CtrlLeft}, six_lines(1, "a1 b1 Xc1")},
        {"Ctrl-Left at a line's start", {key::Down, key::CtrlLeft}, six_lines(1, "a1 b1 Xc1")},
        {"PgDn", {key::PgDn}, six_lines(4, "Xa4 b4 c4")},
        {"PgDn, PgUp", {key::PgDn, key::PgUp}, six_lines(1, "Xa1 b1 c1")},
        {"Ctrl-PgDn", {key::CtrlPgDn}, six_lines(6, "a6 b6 c6X")},
        {"Ctrl-PgUp", {key::CtrlPgDn, key::CtrlPgUp}, six_lines(1, "Xa1 b1 c1")},
        {"Ctrl-Home: the window's top line", {key::PgDn, key::Down, key::Down, key::CtrlHome}, six_lines(4, "Xa4 b4 c4")},
        {"Tab inserts blanks to the stop", {key::Right, key::Tab}, six_lines(1, "a  X1 b1 c1")},
        {"Backspace", {key::Right, key::Right, key::Backspace}, six_lines(1, "aX b1 c1")},
        {"Backspace at a line's start joins", {key::Down, key::Backspace}, six_lines(1, "a1 b1 c1Xa2 b2 c2", true)},
        {"Del", {key::Del}, six_lines(1, "X1 b1 c1")},
        {"Del at the end joins", {key::End, key::Del}, six_lines(1, "a1 b1 c1Xa2 b2 c2", true)},
        {"Del past the end joins after blanks", {key::End, key::Right, key::Del}, six_lines(1, "a1 b1 c1 Xa2 b2 c2", true)},
    };
    for (const Case& c : cases) {
        test::TestRuntime fresh;
        fresh.rt().settings().insert_mode = true;
        for (int k : c.keys) fresh.term().key(k, true);
        fresh.term().keys("X").key(kCtrlW);
        MemoeditOptions o = window(six_lines(), 40);
        o.bottom = 4;  // three rows
        EXPECT_EQ(memoedit(o), c.result) << c.what;
    }
}

TEST_F(Memoedit, TabInOverwriteModeOnlyMoves) {
    rt().settings().insert_mode = false;
    // Stops are three columns apart, so two Tabs reach column 6 and X replaces the "g".
    keys().key(key::Tab).key(key::Tab).keys("X").key(kCtrlW);
    EXPECT_EQ(memoedit(window("abcdefgh")), "abcdefXh");
}

TEST_F(Memoedit, CtrlYCtrlTAndCtrlBCarryOutTheirActions) {
    struct Case {
        const char* what;
        std::string text;
        // The number of Down and Right presses made before the key under test.
        int down, right, key;
        std::string result;
    };
    // The line length is 10. Ctrl-T at column 4 removes "two" with both blanks after it. Ctrl-B
    // breaks after "aaa bbb ", since "ccc" would make 11 characters, and does not touch "x" behind
    // the hard break.
    const Case cases[] = {
        {"Ctrl-Y deletes the line", "one\r\ntwo\r\nthree", 1, 0, kCtrlY, "one\r\nthree"},
        {"Ctrl-Y on the last line", "one\r\ntwo", 1, 0, kCtrlY, "one"},
        {"Ctrl-Y on the only line", "one", 0, 0, kCtrlY, ""},
        {"Ctrl-T deletes the word and its blanks", "one two  three", 0, 4, kCtrlT, "one three"},
        {"Ctrl-T at the end joins", "one\r\ntwo", 0, 3, kCtrlT, "onetwo"},
        {"Ctrl-B wraps the paragraph", "aaa bbb ccc ddd\r\nx", 0, 0, kCtrlB, "aaa bbb \x8d\nccc ddd\r\nx"},
    };
    for (const Case& c : cases) {
        test::TestRuntime fresh;
        for (int i = 0; i < c.down; ++i) fresh.term().key(key::Down, true);
        for (int i = 0; i < c.right; ++i) fresh.term().key(key::Right, true);
        fresh.term().key(c.key).key(kCtrlW);
        EXPECT_EQ(memoedit(window(c.text, 10)), c.result) << c.what;
    }
}

TEST_F(Memoedit, CtrlRightMovesAWordWhereCtrlBReformats) {
    rt().settings().insert_mode = true;
    // The code is the same as Ctrl-B's, and the true flag marks it as a cursor key. Taken as
    // Ctrl-B it would leave the cursor at the start and give "Xaaa".
    keys().key(kCtrlB, true).keys("X").key(kCtrlW);
    EXPECT_EQ(memoedit(window("aaa bbb ccc ddd", 20)), "aaa Xbbb ccc ddd");
}

TEST_F(Memoedit, UserFunctionSeesTheCallingProtocol) {
    Recorder uf;
    uf.install();
    int startups = 0;
    // The mode is tested first, so startups counts start-up calls alone. The first gets 22 and the
    // second 0, which lets the edit begin.
    uf.answer = [&](const Call& c) { return c.mode == 3 && startups++ == 0 ? 22 : 0; };
    rt().settings().insert_mode = false;
    pressed(keys(), {key::F2, 'a', key::F2, kCtrlW});
    MemoeditOptions o = window("xyz");
    // Registered as "UF" and named here in small letters: the lookup must not depend on case.
    o.user_function = "uf";
    EXPECT_EQ(memoedit(o), "axyz");  // the answer 22 at start-up made it insert
    const std::vector<Call> expected = {
        {3, 1, 0, 0, 2, 1},      // start-up, answered 22
        {3, 1, 0, 0, 2, 1},      // start-up again
        {0, 1, 0, 0, 2, 1},      // idle once started
        {1, 1, 0, key::F2, 2, 1},  // F2, text unchanged; no idle call after it
        {0, 1, 1, 'a', 2, 2},    // idle after a key the editor carried out
        {2, 1, 1, key::F2, 2, 2},  // F2 after a change
        {2, 1, 1, kCtrlW, 2, 2},   // Ctrl-W, answered 0: the editor ends keeping
    };
    EXPECT_EQ(uf.calls, expected);
}

TEST_F(Memoedit, KeysThatChangeNothingLeaveTheTextUnchanged) {
    Recorder uf;
    uf.install();
    rt().settings().insert_mode = false;
    // Ctrl-B on a paragraph already laid out, Backspace at the start, Tab
    // and Enter in overwrite mode away from the last line, Right past the end.
    pressed(keys(), {kCtrlB, key::Backspace, key::Tab, key::Enter, key::Right, key::F2, key::Esc});
    MemoeditOptions o = window("short\r\nline", 20);
    o.user_function = "UF";
    memoedit(o);
    // Guards the index below: with fewer than two calls, size() - 2 would wrap round to a huge
    // number.
    ASSERT_GE(uf.calls.size(), 2u);
    EXPECT_EQ(uf.calls[uf.calls.size() - 2].lastkey, key::F2);
    // The last call is for Esc, the one before it for F2. Mode 1 there shows that none of the
    // earlier keys marked the text as changed; one that did would give 2.
    EXPECT_EQ(uf.calls[uf.calls.size() - 2].mode, 1);
}

TEST_F(Memoedit, NoIdleCallWhileKeysAreWaiting) {
    Recorder uf;
    uf.install();
    // The three letters are waiting before the edit starts, so a single idle call follows them all
    // rather than one after each.
    rt().keyboard().keyboard("abc");
    pressed(keys(), {kCtrlW});
    MemoeditOptions o = window("");
    o.user_function = "UF";
    memoedit(o);
    EXPECT_EQ(uf.modes(), (std::vector<int>{3, 0, 2}));
}

TEST_F(Memoedit, EachAnswerToAKeyHasItsEffect) {
    struct Case {
        int answer;
        std::string result;
    };
    const std::string text = "one\r\ntwo";
    const Case cases[] = {
        {0, "two"},            // Ctrl-Y's own action: the line goes
        {32, "Zone\r\ntwo"},   // the key is dropped
        {23, "Zone\r\ntwo"},   // ends with the edited text
        {27, text},            // ends with the text as passed in
    };
    for (const Case& c : cases) {
        test::TestRuntime fresh;
        fresh.rt().settings().insert_mode = true;
        Recorder uf;
        uf.install();
        uf.answer = [&](const Call& call) { return call.lastkey == kCtrlY ? c.answer : 0; };
        fresh.term().keys("Z").key(kCtrlY).key(kCtrlW);
        MemoeditOptions o = window(text);
        o.user_function = "UF";
        EXPECT_EQ(memoedit(o), c.result) << "answer " << c.answer;
        // Answers 23 and 27 end the edit at Ctrl-Y, leaving the scripted Ctrl-W unread; after the
        // other two it is needed to finish.
        EXPECT_EQ(fresh.term().script_done(), c.answer != 23 && c.answer != 27) << "answer " << c.answer;
    }
}

TEST_F(Memoedit, AnswerTwentyTwoTogglesInsert) {
    Recorder uf;
    uf.install();
    uf.answer = [](const Call& c) { return c.lastkey == key::F2 ? 22 : 0; };
    rt().settings().insert_mode = false;
    keys().key(key::F2).keys("Q").key(kCtrlW);
    MemoeditOptions o = window("abc");
    o.user_function = "UF";
    EXPECT_EQ(memoedit(o), "Qabc");
    // The toggle acts on the run time's own setting, so it is still in force after the edit ends.
    EXPECT_TRUE(rt().settings().insert_mode);
}

std::string numbered_lines(int n) {
    std::string text;
    // No break follows the last line, so the text has exactly n lines and not an empty one more.
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + (i < n ? "\r\n" : "");
    return text;
}

TEST_F(Memoedit, StartsAtTheGivenLineColumnAndWindowPlace) {
    struct Case {
        const char* what;
        int line, col, wrow, wcol;
        Call startup;  // mode, line, col, -, screen row, screen column
        std::string top_row;
    };
    const Case cases[] = {
        {"line 25 on window row 10", 25, 0, 10, 0, {3, 25, 0, 0, 12, 1}, "line 15"},
        {"the window row as far as the text allows", 3, 0, 10, 0, {3, 3, 0, 0, 4, 1}, "line 1"},
        {"a line past the end: start of the last line", 99, 4, 10, 0, {3, 40, 0, 0, 12, 1}, "line 30"},
        {"window column held to the start column", 2, 5, 0, 30, {3, 2, 5, 0, 2, 6}, "line 2"},
        {"window column scrolls the text sideways", 2, 100, 0, 10, {3, 2, 100, 0, 2, 11}, ""},
    };
    for (const Case& c : cases) {
        test::TestRuntime fresh;
        Recorder uf;
        uf.install();
        fresh.term().key(key::Esc);
        MemoeditOptions o = window(numbered_lines(40));
        o.user_function = "UF";
        o.start_line = c.line, o.start_col = c.col, o.window_row = c.wrow, o.window_col = c.wcol;
        memoedit(o);
        ASSERT_FALSE(uf.calls.empty());
        Call got = uf.calls.front();
        // The key is not part of what the table states, and equality compares every member, so it
        // is set to the table's 0.
        got.lastkey = 0;
        EXPECT_EQ(got, c.startup) << c.what;
        EXPECT_EQ(test::row_text(fresh.screen(), 2, 1, 77), padded(c.top_row)) << c.what;
    }
}

TEST_F(Memoedit, QueuedTextIsTypedAsKeys) {
    struct Case {
        bool insert;
        std::string result;
    };
    for (const Case& c : {Case{true, "a\r\nbxyz\r\n123"}, Case{false, "ayz\r\nb23"}}) {
        test::TestRuntime fresh;
        fresh.rt().settings().insert_mode = c.insert;
        Recorder uf;
        uf.install();
        // The user function queues text as the workbench's paste key does.
        uf.answer = [](const Call& call) {
            // The semicolon arrives as Enter. Inserting, it splits before "xyz"; overwriting, "a"
            // replaces "x", Enter moves down and "b" replaces "1". The queued keys are used up
            // before the scripted Ctrl-W.
            if (call.lastkey == key::F2) rt().keyboard().keyboard("a;b");
            return 0;
        };
        fresh.term().key(key::F2).key(kCtrlW);
        MemoeditOptions o = window("xyz\r\n123");
        o.user_function = "UF";
        EXPECT_EQ(memoedit(o), c.result) << "insert " << c.insert;
    }
}

TEST_F(Memoedit, QueuedLineFeedReachesTheUserFunctionAsKeyTen) {
    rt().settings().insert_mode = true;
    Recorder uf;
    uf.install();
    rt().keyboard().keyboard("a\nb");
    pressed(keys(), {kCtrlW});
    MemoeditOptions o = window("");
    o.user_function = "UF";
    EXPECT_EQ(memoedit(o), "ab");
    // The calls are start-up, the line feed, idle and Ctrl-W. The line feed comes with mode 2
    // because "a" was already typed, and it adds no break to the text, unlike a semicolon.
    ASSERT_EQ(uf.calls.size(), 4u);
    EXPECT_EQ(uf.calls[1].mode, 2);
    EXPECT_EQ(uf.calls[1].lastkey, kLf);
}

// A text typed as it stands (F6, the clipboard, a paste): its control
// characters are characters of the text, never keys; even the code of F1
// calls no binding and Esc ends nothing.
TEST_F(Memoedit, TextTypedAsItStandsTypesItsControlCharacters) {
    rt().settings().insert_mode = true;
    Recorder uf;
    uf.install();
    int helped = 0;
    rt().procs().define("HELPME", [&](Args&) { return ++helped, Value(""); });
    rt().keyboard().set_key(key::F1, "HELPME");
    // Unlike with keyboard(), the semicolon stays a semicolon here and \r\n goes in as a line
    // break.
    rt().keyboard().type_text("a;\x1b\x1c\x16\r\nb");
    pressed(keys(), {kCtrlW});
    MemoeditOptions o = window("");
    o.user_function = "UF";
    EXPECT_EQ(memoedit(o), "a;\x1b\x1c\x16\r\nb");
    EXPECT_EQ(helped, 0);
    EXPECT_EQ(uf.modes(), (std::vector<int>{3, 0, 2})) << "only Ctrl-W went to the user function";
}

TEST_F(Memoedit, ViewOnlyInsideAUserFunctionLeavesTheOuterEditAsItWas) {
    rt().settings().insert_mode = true;
    Recorder uf;
    uf.install();
    std::vector<std::string> viewer;
    uf.answer = [&](const Call& c) {
        // Calls for other keys must return at once, or each of them would open the viewer again.
        if (c.lastkey != key::F2) return 0;
        MemoeditOptions help;
        help.text = numbered_lines(30);
        help.top = 5, help.left = 10, help.bottom = 9, help.right = 40;
        help.editable = false;
        help.line_length = 79;
        std::string shown = memoedit(help);
        EXPECT_EQ(shown, help.text);
        return 0;
    };
    // Both edits read the same script: the keys from the first Down to Esc go to the inner viewer,
    // and Y is the first one the outer edit gets back.
    keys().keys("X").key(key::F2)
        .key(key::Down, true).key(key::Down, true)
        .then([&] { viewer = test::text_picture(t.screen(), 5, 10, 6, 40); })
        .key(key::Esc)
        .keys("Y").key(kCtrlW);
    MemoeditOptions o = window(numbered_lines(8));
    o.user_function = "UF";
    EXPECT_EQ(memoedit(o), "XYline 1\r\n" + numbered_lines(8).substr(8));
    EXPECT_EQ(viewer, (std::vector<std::string>{padded("line 3", 31), padded("line 4", 31)}));
    // The outer window is whole again where the viewer stood.
    for (int r = 5; r <= 9; ++r) EXPECT_EQ(row(r), padded("line " + std::to_string(r - 1))) << r;
    EXPECT_EQ(uf.calls.back().screen_col, 3);  // the cursor went on after "XY"
}

TEST_F(Memoedit, ViewOnlyScrollsWithTheCursorKeys) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        std::string top_row;
    };
    const std::string wide(100, 'w');
    const std::string text = numbered_lines(50) + "\r\n" + wide;
    const Case cases[] = {
        {"a page, a line and a column", {key::PgDn, key::Down, key::Right}, "ine 23"},
        {"not above the first line", {key::Up, key::Left}, "line 1"},
        {"not past the last page", {key::CtrlPgDn, key::Down}, "line 31"},
        {"not past the longest line", std::vector<int>(30, key::Right), ""},
        {"back to the top", {key::PgDn, key::PgDn, key::CtrlPgUp}, "line 1"},
    };
    for (const Case& c : cases) {
        test::TestRuntime fresh;
        for (int k : c.keys) fresh.term().key(k, true);
        std::string top;
        fresh.term().then([&] { top = test::row_text(fresh.screen(), 2, 1, 77); }).key(key::Esc);
        MemoeditOptions o = window(text);
        o.editable = false;
        EXPECT_EQ(memoedit(o), text) << c.what;
        EXPECT_EQ(top, padded(c.top_row)) << c.what;
    }
    // Sideways as far as the longest line's end shows in the window.
    test::TestRuntime fresh;
    for (int i = 0; i < 30; ++i) fresh.term().key(key::Right, true);
    fresh.term().key(key::CtrlPgDn, true).key(key::Esc);
    MemoeditOptions o = window(text);
    o.editable = false;
    memoedit(o);
    EXPECT_EQ(test::row_text(fresh.screen(), 22, 1, 77), wide.substr(23));
}

TEST_F(Memoedit, ScoreboardShowsInsertStateAndAsksBeforeAbandoning) {
    rt().settings().insert_mode = false;
    std::string after_ins, question;
    // Esc asks because Z changed the text. The "n" goes back to the edit, and the second Esc with
    // "y" gives up the change, so "abc" is returned.
    keys().key(key::Ins, true).then([&] { after_ins = row(0, 60, 62); })
        .keys("Z").key(key::Esc).then([&] { question = row(0, 40, 56); })
        .keys("n").key(key::Esc).keys("y");
    EXPECT_EQ(memoedit(window("abc")), "abc");
    EXPECT_EQ(after_ins, "Ins");
    EXPECT_EQ(question, "Abort Edit? (Y/N)");
    EXPECT_EQ(row(0, 40, 56), std::string(17, ' '));  // the question is gone again
}

TEST_F(Memoedit, ScoreboardOffWritesNothingOnRowZero) {
    // Marks row 0 of the fixture's own screen for the second half; the block below works on a
    // separate run time and screen.
    t.screen().say(0, 0, std::string(80, '#'), 0x07);
    {
        test::TestRuntime fresh;
        fresh.rt().settings().set(Setting::Scoreboard, false);
        fresh.screen().say(0, 0, std::string(80, '#'), 0x07);
        // No "y" follows Esc: with the scoreboard off, the changed text is abandoned without a
        // question.
        fresh.term().key(key::Ins, true).keys("Z").key(key::Esc);
        EXPECT_EQ(memoedit(window("abc")), "abc");
        EXPECT_EQ(test::row_text(fresh.screen(), 0), std::string(80, '#'));
    }
    // A user function that switches it off at start-up, as the workbench's
    // does, finds row 0 untouched too, and its answer 22 draws nothing there.
    Recorder uf;
    uf.install();
    int startups = 0;
    uf.answer = [&](const Call& c) {
        if (c.mode != 3) return 0;
        // The setting goes off during the start-up call, so row 0 stays intact only if the editor
        // writes nothing there before that call and looks at the setting again after it.
        rt().settings().set(Setting::Scoreboard, false);
        return startups++ == 0 ? 22 : 0;
    };
    keys().key(key::Esc);
    MemoeditOptions o = window("abc");
    o.user_function = "UF";
    memoedit(o);
    EXPECT_EQ(row(0, 0, 79), std::string(80, '#'));
}

TEST_F(Memoedit, F1CallsItsBindingWithTheEditorsName) {
    std::vector<std::string> waiting;
    rt().procs().define("HELPREC", [&](Args& a) {
        // The binding's first argument is the name of the procedure that was waiting for the key.
        waiting.push_back(arg(a, 0).text());
        return Value();
    });
    rt().keyboard().set_key(key::F1, "HELPREC");
    Recorder uf;
    uf.install();
    pressed(keys(), {key::F1, kCtrlW});
    MemoeditOptions o = window("abc");
    o.user_function = "UF";
    memoedit(o);
    EXPECT_EQ(waiting, (std::vector<std::string>{"MEMOEDIT"}));
    EXPECT_EQ(uf.modes(), (std::vector<int>{3, 0, 1}));  // F1 itself never reached it
}

TEST_F(Memoedit, TypingRedrawsOnlyItsLineInTheStandardColour) {
    rt().settings().insert_mode = true;
    rt().colour().set("GR+/B");
    // The mark is put on an empty line of the window between the two keys, so a redraw of the
    // whole window for "b" would wipe it out.
    keys().keys("a").then([&] { t.screen().put(5, 1, '#', 0x70); }).keys("b").key(kCtrlW);
    memoedit(window("\r\n\r\n\r\n\r\n"));
    EXPECT_EQ(row(2, 1, 3), "ab ");
    EXPECT_EQ(row(5, 1, 1), "#");  // not painted over by the next key
    EXPECT_EQ(t.screen().attr(2, 1), rt().colour().standard());
    // Bright yellow is 14 and blue 1, with the background in the high half: 1 * 16 + 14 = 0x1E.
    EXPECT_EQ(rt().colour().standard(), 0x1E);
}

TEST_F(Memoedit, ALoneLineFeedShowsAsABreakAndIsKept) {
    rt().settings().insert_mode = true;
    keys().key(key::Down, true).keys("X").key(kCtrlW);
    // The line feed counts as a line end for Down, yet comes back as it was and is not turned into
    // \r\n.
    EXPECT_EQ(memoedit(window("ab\ncd\r\nef")), "ab\nXcd\r\nef");
    EXPECT_EQ(row(3, 1, 3), "Xcd");
}

TEST_F(Memoedit, CallableByNameWithItsArguments) {
    rt().settings().insert_mode = true;
    keys().keys("Q").key(kCtrlW);
    Args a{Value("abc"), Value(5), Value(10), Value(7), Value(30)};
    EXPECT_EQ((*rt().procs().find("MEMOEDIT"))(a).text(), "Qabc");
    EXPECT_EQ(row(5, 10, 13), "Qabc");

    // A user function given as .F. shows the text and returns at once.
    Args shown{Value("xyz\r\nsecond"), Value(8), Value(10), Value(9), Value(30), Value(true), Value(false)};
    EXPECT_EQ((*rt().procs().find("MEMOEDIT"))(shown).text(), "xyz\r\nsecond");
    EXPECT_EQ(test::text_picture(t.screen(), 8, 10, 9, 15), (std::vector<std::string>{"xyz   ", "second"}));
    EXPECT_TRUE(keys().script_done());
}

TEST_F(Memoedit, AnUnknownUserFunctionIsReportedAndTheEditGoesOnWithout) {
    std::string reported;
    // Stands in for the error handler: it keeps the message and returns true, after which the edit
    // carries on as if no user function had been given.
    rt().procs().define(kUndefError, [&](Args& a) {
        reported = arg(a, 2).text();
        return Value(true);
    });
    rt().settings().insert_mode = true;
    keys().keys("Q").key(kCtrlW);
    MemoeditOptions o = window("abc");
    o.user_function = "NOSUCH";
    EXPECT_EQ(memoedit(o), "Qabc");
    EXPECT_NE(reported.find("NOSUCH"), std::string::npos) << reported;
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// A BREAK or the end of the program passing through the editor carries the
// text as it was being edited, so that nothing typed need be lost.
TEST(MemoeditSignals, CarryTheTextBeingEdited) {
    // Runs once with BREAK and once with quit, each in its own run time.
    for (bool quit : {false, true}) {
        test::TestRuntime t;
        t.rt().procs().define("BREAKER", [quit](Args& a) -> Value {
            // Start-up and idle calls pass, so the signal is thrown at F2, after "typed" has gone
            // in.
            if (arg_int(a, 0) == 3 || arg_int(a, 0) == 0) return Value(0);
            if (quit) throw QuitSignal{1, ""};
            throw BreakSignal{};
        });
        t.term().keys("typed").key(key::F2);
        MemoeditOptions o;
        o.text = "text";
        o.user_function = "BREAKER";
        try {
            memoedit(o);
            // Reached only if memoedit() returns normally, which would mean the signal was
            // swallowed.
            FAIL() << "the signal should pass through";
        } catch (const BreakSignal& b) {
            EXPECT_FALSE(quit);
            // A missing text becomes "" and fails the comparison instead of throwing from inside
            // the handler.
            EXPECT_EQ(b.edit_text.value_or(""), "typed");  // typed over "text": overwrite at start
            // The position is optional and must be present before it is read below.
            ASSERT_TRUE(b.edit_position);
            EXPECT_EQ(b.edit_position->line, 1);
            EXPECT_EQ(b.edit_position->col, 5);
            EXPECT_EQ(b.edit_position->window_row, 0);
            // Equal to the text column, as the default window starts at the left edge and five
            // characters need no scrolling.
            EXPECT_EQ(b.edit_position->screen_col, 5);
        } catch (const QuitSignal& q) {
            EXPECT_TRUE(quit);
            EXPECT_EQ(q.edit_text.value_or(""), "typed");  // typed over "text": overwrite at start
        }
    }
}

}  // namespace
}  // namespace vk
