/*
 * Checks that the bytes sent to a terminal make it show the page, and that few bytes are sent.
 * Each test draws on a Screen, has a FrameWriter turn it into a byte string, feeds that to a
 * TerminalModel and compares the model's cells with the page. The writer keeps state between
 * frames, so the model must receive each string it returns, in order. The later tests take the
 * pieces by themselves: LookChanges for colours and attributes, ParamString for strings with
 * parameters.
 */
#include "terminal/frame_writer.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <random>

#include "terminal/cp437.h"
#include "runtime/terminal_fixtures.h"
#include "runtime/terminal_model.h"

namespace vk {
namespace {

using test::editor_page;
using test::shown;

// The strings of a terminal type from the system's terminfo database.
TerminalStrings strings_of(const char* term) {
    int fd = open("/dev/null", O_WRONLY);
    // from_terminfo takes no argument, so the entry for `term` has to be set up before it is
    // called. The output descriptor is /dev/null, which keeps the tests off the real terminal.
    TerminfoEntry entry(term, fd);
    TerminalStrings t = TerminalStrings::from_terminfo();
    close(fd);
    return t;
}


// Where the model differs from the page placed by the view: empty when a
// person sees the page. A blank's foreground and attributes cannot be seen.
std::string difference(const test::TerminalModel& model, const Screen& page, const PageView& view, int lines, int cols,
                       Palette palette) {
    // The whole window is walked, not just the page, so stray output in the margins of a larger
    // window counts as a difference too.
    for (int r = 0; r < lines; ++r) {
        for (int c = 0; c < cols; ++c) {
            const test::ModelCell& got = model.at(r, c);
            // Turns a window cell into a page cell. With view.top 3 and view.first_row 0, window
            // row 5 is page row 2. The result may lie outside the page, so it is used only once
            // on_page holds.
            int pr = r - view.top + view.first_row, pc = c - view.left;
            bool on_page = r >= view.top && r < view.top + view.rows && pc >= 0 && pc < kCols;
            std::string glyph = " ";
            // A window cell outside the page is expected to be a blank in the default look.
            Look look;
            if (on_page) {
                CellLook cl = look_of(page.attr(pr, pc), palette);
                look = terminal_look(cl, palette);
                // A hidden cell is expected as a blank, whatever character the page holds there.
                glyph = cl.hidden ? " " : utf8_encode(cp437_to_unicode(page.ch(pr, pc)));
            }
            // Background and reverse show even on a blank, so they are always compared.
            // Foreground, bold and blink count only where there is a glyph to see.
            bool same = got.glyph == glyph && got.bg == look.bg && got.reverse == look.reverse &&
                        (glyph == " " || (got.fg == look.fg && got.bold == look.bold && got.blink == look.blink));
            if (!same)
                return "row " + std::to_string(r) + " col " + std::to_string(c) + ": shows '" + got.glyph + "' fg " +
                       std::to_string(got.fg) + " bg " + std::to_string(got.bg) + ", the page has '" + glyph + "' fg " +
                       std::to_string(look.fg) + " bg " + std::to_string(look.bg);
        }
    }
    return {};
}


// What the editor does to its page, one step a frame.
using Step = void (*)(Screen&, std::mt19937&);
// The steps are plain function pointers and capture nothing. All their chance comes from the
// generator passed in, so a fixed seed replays the same walk.
const Step kSteps[] = {
    // A character typed and the column moved on.
    [](Screen& s, std::mt19937& rng) {
        int col = 1 + static_cast<int>(rng() % 70);
        s.put(5, col, static_cast<char>('a' + rng() % 26), 0x30);
        s.say(23, 58, "<Line: 100   Col: " + std::to_string(col) + "  >", 0x5F);
        s.set_cursor(5, col + 1);
    },
    // Enter: the rows below move down.
    [](Screen& s, std::mt19937& rng) {
        int at = 2 + static_cast<int>(rng() % 19);
        // The rows `at` to 21 are saved before restore writes them one lower, so the overlap does
        // no harm. The old row 22 drops out, and row 23 with the status text stays put.
        s.restore(at + 1, 0, 22, 79, s.save(at, 0, 21, 79));
        s.clear_rect(at, 1, at, 77, 0x30);
        s.say(at, 1, "new " + std::to_string(rng() % 1000), 0x30);
        s.say(23, 58, "<Line: " + std::to_string(rng() % 2000) + "   Col: 0  >", 0x5F);
    },
    // Ctrl-Y: the rows below move up, a line comes in at the bottom.
    [](Screen& s, std::mt19937& rng) {
        int at = 2 + static_cast<int>(rng() % 19);
        // The reverse of the step above: rows at+1 to 22 move up by one, which leaves row 22
        // doubled until it is cleared and written anew.
        s.restore(at, 0, 21, 79, s.save(at + 1, 0, 22, 79));
        s.clear_rect(22, 1, 22, 77, 0x30);
        s.say(22, 1, "   RETURN " + std::to_string(rng() % 1000), 0x3F);
    },
    // A page further on.
    [](Screen& s, std::mt19937& rng) { s = editor_page(static_cast<int>(rng() % 5000)); },
    // A dialog over the text, colours and blanks of its own.
    [](Screen& s, std::mt19937& rng) {
        int top = 4 + static_cast<int>(rng() % 10);
        s.box(top, 20, top + 4, 60, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA ", 0x1F);
        s.say(top + 2, 22, "Find Line Number", 0x9E);
        s.say(top + 2, 40, "    ", 0x70);
        s.set_cursor(top + 2, 40);
    },
    // Cells here and there in any colour, hidden ones among them.
    [](Screen& s, std::mt19937& rng) {
        // Any character code from 0 to 255 may turn up, control codes included, so the writer has
        // to translate them and may not pass them through raw.
        for (int i = 0; i < 12; ++i)
            s.put(static_cast<int>(rng() % kRows), static_cast<int>(rng() % kCols), static_cast<char>(rng() % 256),
                  static_cast<uint8_t>(rng() % 256));
    },
    // Something on the bottom row, which a 24-line window then shows.
    [](Screen& s, std::mt19937& rng) { s.say(24, 2, rng() % 2 ? "bottom row" : "          ", 0x4E); },
    // The cursor hidden, or shown in the last column.
    [](Screen& s, std::mt19937& rng) { s.set_cursor(static_cast<int>(rng() % kRows), rng() % 2 ? 79 : 90); },
};

// One terminal to play the walk on: the terminfo name, the palette and the window size. The sizes
// include one larger than the page in both directions and some a line too short for it.
struct Case {
    const char* term;
    Palette palette;
    int lines, cols;
};

class FrameWriterShows : public testing::TestWithParam<Case> {};

TEST_P(FrameWriterShows, ThePageAfterEveryFrame) {
    const Case& k = GetParam();
    TerminalStrings strings = strings_of(k.term);
    FrameWriter writer(strings, k.palette, true);
    test::TerminalModel model(k.lines, k.cols);
    // The model is fed the terminal's opening string first, as the writer's frames do not include
    // it here.
    model.feed(strings.smcup);
    std::mt19937 rng(20261221);
    Screen page = editor_page(100);
    for (int frame = 0; frame < 400; ++frame) {
        // Frame 0 shows the untouched page, so the first output is a full drawing and later ones
        // are updates.
        if (frame) kSteps[rng() % std::size(kSteps)](page, rng);
        // The view is worked out again for every frame because it depends on the page's content as
        // well as on the window size; a 24-line window can show different rows from one frame to
        // the next.
        PageView view = page_view(k.lines, k.cols, page.bytes());
        FrameCursor cursor{page.row(), page.col(), Screen::on_screen(page.row(), page.col())};
        const std::string& bytes = writer.frame(page.bytes(), view, k.lines, k.cols, cursor);
        model.feed(bytes);
        std::string diff = difference(model, page, view, k.lines, k.cols, k.palette);
        ASSERT_EQ(diff, "") << "frame " << frame << ": " << shown(bytes);
        // A sequence the model does not know would make the comparison meaningless, so it fails
        // the test even when the cells agree.
        ASSERT_TRUE(model.unknown().empty()) << model.unknown().front();
        bool visible = cursor.visible && view.shows(cursor.row);
        // A terminal without a string for hiding the cursor cannot be held to hiding it, so
        // visibility is not checked there.
        if (!strings.civis.empty()) {
            ASSERT_EQ(model.cursor_visible(), visible) << "frame " << frame;
        }
        if (visible) {
            // This is the mapping in difference() turned round, from page row to window row.
            ASSERT_EQ(model.row(), view.top + cursor.row - view.first_row) << "frame " << frame;
            ASSERT_EQ(model.col(), view.left + cursor.col) << "frame " << frame;
        }
        // Now and then the terminal is lent to another program and taken back.
        if (frame % 97 == 96) {
            // leave() must come before the foreign output. That output changes text and colours
            // without the writer knowing, so the next frame has to draw again without relying on
            // what it sent before. This happens after frames 96, 193, 290 and 387, and each has
            // frames following it.
            model.feed(writer.leave(k.lines));
            model.feed("\x1b[31;42mother program\r\n");
            model.feed(strings.smcup);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, FrameWriterShows,
                         testing::Values(Case{"xterm-256color", Palette::Sixteen, 25, 80},
                                         Case{"xterm-256color", Palette::Sixteen, 31, 101},
                                         Case{"xterm-256color", Palette::Sixteen, 24, 80},
                                         Case{"xterm", Palette::Eight, 25, 80},
                                         Case{"xterm-256color", Palette::Mono, 25, 80},
                                         Case{"screen", Palette::Eight, 25, 80},
                                         Case{"vt100", Palette::Mono, 24, 80}));

TEST(FrameWriter, RowsThatMovedAreScrolledByTheTerminal) {
    TerminalStrings strings = strings_of("xterm-256color");
        // The bytes: the scroll, the new row's edges and shadow (and text).
    struct Row { const char* what; void (*change)(Screen&); const char* region; const char* scroll; std::size_t most; };
    // The region strings count rows from 1, so "7;23" is page rows 6 to 22. ESC M at the top of a
    // region moves its rows down, and a line feed at the bottom moves them up. The last member
    // bounds the bytes sent for the whole update.
    const Row rows[] = {
        {"a line put in", [](Screen& s) {
             s.restore(7, 0, 22, 79, s.save(6, 0, 21, 79));
             s.clear_rect(6, 1, 6, 77, 0x30);
         }, "\x1b[7;23r", "\x1bM", 66},
        {"a line taken out", [](Screen& s) {
             s.restore(6, 0, 21, 79, s.save(7, 0, 22, 79));
             s.clear_rect(22, 1, 22, 77, 0x30);
         }, "\x1b[7;23r", "\n", 66},
        {"the text scrolled by a line", [](Screen& s) {
             s.restore(2, 0, 21, 79, s.save(3, 0, 22, 79));
             s.say(22, 1, "   @ 9999, 10 SAY", 0x30);
         }, "\x1b[3;23r", "\n", 110},
    };
    for (const Row& r : rows) {
        FrameWriter writer(strings, Palette::Sixteen, true);
        test::TerminalModel model(25, 80);
        Screen s = editor_page(100);
        PageView view = page_view(25, 80, s.bytes());
        // This first frame brings writer and model into step. Only the second one is measured, so
        // the cost of the full drawing stays out of the limit.
        model.feed(writer.frame(s.bytes(), view, 25, 80, {5, 1, true}));
        r.change(s);
        std::string sent = writer.frame(s.bytes(), view, 25, 80, {5, 1, true});
        model.feed(sent);
        EXPECT_EQ(difference(model, s, view, 25, 80, Palette::Sixteen), "") << r.what;
        EXPECT_NE(sent.find(r.region), std::string::npos) << r.what << ": " << shown(sent);
        EXPECT_NE(sent.find(r.scroll), std::string::npos) << r.what;
        // The text put in by the third case ends in SAY without 'Line after it, so a match could
        // only come from a row that should have been scrolled.
        EXPECT_EQ(sent.find("SAY 'Line"), std::string::npos) << r.what << ": no moved row written again: " << shown(sent);
        EXPECT_LE(sent.size(), r.most) << r.what << ": " << shown(sent);
    }
}

// The saved cursor and the cells after it may be the way to a cell, but
// never with what those cells showed before this frame changed them.
TEST(FrameWriter, TheWayByTheSavedCursorWritesWhatThePageHas) {
    FrameWriter writer(strings_of("xterm-256color"), Palette::Sixteen, true);
    test::TerminalModel model(25, 80);
    Screen s = editor_page(100);
    PageView view = page_view(25, 80, s.bytes());
    model.feed(writer.frame(s.bytes(), view, 25, 80, {5, 1, true}));
    s.put(23, 60, '9', 0x5F);  // the saved cursor goes here, in these colours
    model.feed(writer.frame(s.bytes(), view, 25, 80, {5, 1, true}));
    // Z, at column 63, has the colours stored with the saved cursor at column 60. Going back there
    // and writing over columns 60 to 62 is thus a likely way to reach it, and what is written on
    // that way must be the new A and B in their own colours, not the old 9.
    s.put(23, 60, 'A', 0x1E);
    s.put(23, 61, 'B', 0x1E);
    s.put(23, 63, 'Z', 0x5F);
    std::string sent = writer.frame(s.bytes(), view, 25, 80, {5, 1, true});
    model.feed(sent);
    EXPECT_EQ(difference(model, s, view, 25, 80, Palette::Sixteen), "") << shown(sent);
}

TEST(LookChanges, OneSgrSequenceWhereTheStringsAreAnsi) {
    LookChanges ansi(strings_of("xterm-256color"));
    ASSERT_TRUE(ansi.combined());
    // The members are foreground, background, bold, blink and reverse. An empty Look has the
    // terminal's own colours, written as -1.
    Look text{0, 6}, status{15, 5}, bold_text{0, 6, true}, own;
    // `known` tells whether the terminal's present look can be relied on. When it is false, `from`
    // must not save any bytes.
    struct Row { Look from; bool known; Look to; const char* bytes; };
    const Row rows[] = {
        {text, true, text, ""},
        {text, true, status, "\x1b[97;45m"},
        {status, true, Look{0, 5}, "\x1b[30m"},
        {text, false, text, "\x1b[0;30;46m"},
        {text, true, bold_text, "\x1b[1m"},
        {bold_text, true, text, "\x1b[0;30;46m"},  // turning off starts afresh
        {text, true, own, "\x1b[0m"},
        {own, true, Look{-1, -1, false, false, true}, "\x1b[7m"},
    };
    for (const Row& r : rows) {
        std::string out;
        ansi.append(out, r.from, r.known, r.to);
        EXPECT_EQ(shown(out), shown(r.bytes));
        // cost() must agree with the bytes append() really adds, or choices made by cost would be
        // wrong.
        EXPECT_EQ(ansi.cost(r.from, r.known, r.to), out.size());
    }
}

TEST(LookChanges, OtherTerminalsGetTheirOwnStringsOneByOne) {
    TerminalStrings t;
    // The made-up markers show which strings were used and in what order.
    t.sgr0 = "<0>";
    t.bold = "<b>";
    t.rev = "<r>";
    t.setaf = ParamString("<f%p1%d>");
    t.setab = ParamString("<g%p1%d>");
    t.colours = 8;
    LookChanges changes(t);
    EXPECT_FALSE(changes.combined());
    std::string out;
    changes.append(out, Look{}, false, Look{3, 4, true});
    EXPECT_EQ(out, "<0><b><f3><g4>");
    out.clear();
    // Only the background differs, so nothing else is sent.
    changes.append(out, Look{3, 4, true}, true, Look{3, 1, true});
    EXPECT_EQ(out, "<g1>");
    out.clear();
    // Bold has no string of its own to end it. The reset turns it off but takes the colours along,
    // so both are sent again although they did not change.
    changes.append(out, Look{3, 1, true}, true, Look{3, 1});
    EXPECT_EQ(out, "<0><f3><g1>");
}

TEST(ParamString, FillsTheCommonFormItselfAndTheRestThroughTerminfo) {
    struct Row { const char* raw; int p1, p2; const char* bytes; };
    // %i adds one to both parameters, so 4 and 17 come out as 5 and 18. In the long string 12 is
    // not below 8 but is below 16, so it gives a 9 followed by 12 - 8, which is "94". The last row
    // takes its parameters in swapped order.
    const Row rows[] = {
        {"\x1b[%i%p1%d;%p2%dH", 4, 17, "\x1b[5;18H"},
        {"\x1b[%p1%dX", 12, 0, "\x1b[12X"},
        {"\x1b[%i%p1%dd", 0, 0, "\x1b[1d"},
        // Not of the common form: tiparm's arithmetic and conditions.
        {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 12, 0, "\x1b[94m"},
        {"\x1b[%p2%d;%p1%dR", 1, 2, "\x1b[2;1R"},
    };
    for (const Row& r : rows) EXPECT_EQ(shown(ParamString(r.raw)(r.p1, r.p2)), shown(r.bytes)) << shown(r.raw);
    EXPECT_EQ(ParamString("")(3, 4), "");
}

}  // namespace
}  // namespace vk
