#include "terminal/terminal_curses.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "terminal/cp437.h"
#include "runtime/terminal_fixtures.h"

namespace vk {
namespace {

using test::editor_page;
using test::shown;

TEST(CellLook, AttributesInEachPalette) {
    struct Row { uint8_t attr; Palette palette; CellLook look; };
    const Row rows[] = {
        // W+/B: bright white on blue; terminal blue is 4.
        {0x1F, Palette::Sixteen, {15, 4}},
        {0x1F, Palette::Eight, {7, 4, true}},
        // GR/N: brown is the terminal's yellow, 3.
        {0x06, Palette::Sixteen, {3, 0}},
        // Blink: a bright background where the terminal has one.
        {0x9E, Palette::Sixteen, {11, 12}},
        {0x9E, Palette::Eight, {3, 4, true, true}},
        // Monochrome: reverse where the background is not black, bold for
        // a bright foreground, blink, nothing visible where fore = back.
        {0x07, Palette::Mono, {7, 0}},
        {0x70, Palette::Mono, {7, 0, false, false, true}},
        {0x0F, Palette::Mono, {7, 0, true}},
        {0x87, Palette::Mono, {7, 0, false, true}},
        {0x1E, Palette::Mono, {7, 0, true, false, true}},
        {0x00, Palette::Mono, {7, 0, false, false, false, true}},
        {0x08, Palette::Mono, {7, 0, true, false, false, true}},
        {0x77, Palette::Mono, {7, 0, false, false, true, true}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(look_of(r.attr, r.palette), r.look) << "attribute " << int(r.attr) << " palette " << int(r.palette);
}

// A pseudo-terminal with a reader that collects everything the terminal
// writes.
class Pty {
public:
    Pty(int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
        reader_ = std::thread([this] {
            char buf[4096];
            while (!stop_) {
                pollfd p{master_, POLLIN, 0};
                if (poll(&p, 1, 20) <= 0) continue;
                ssize_t n = read(master_, buf, sizeof buf);
                if (n <= 0) break;
                std::lock_guard<std::mutex> lock(mutex_);
                out_.append(buf, static_cast<std::size_t>(n));
            }
        });
    }
    ~Pty() {
        stop_ = true;
        reader_.join();
        close(slave_);
        close(master_);
    }
    int slave() const { return slave_; }
    void resize(int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    void type(std::string_view bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    // Everything written so far: once nothing is left unread and the
    // terminal has been quiet a moment.
    std::string output() {
        std::size_t before = SIZE_MAX;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            int unread = 0;
            ioctl(master_, FIONREAD, &unread);
            std::lock_guard<std::mutex> lock(mutex_);
            if (unread == 0 && out_.size() == before) return out_;
            before = out_.size();
        }
    }

private:
    int master_ = -1, slave_ = -1;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string out_;
    std::thread reader_;
};

CursesOptions options_for(const Pty& pty, bool signals = false) {
    CursesOptions o;
    o.in_fd = o.out_fd = pty.slave();
    o.term = "xterm-256color";
    o.handle_signals = signals;
    return o;
}


// A screen like an entry dialog: a frame, a label and a blank field.
Screen dialog() {
    Screen s;
    s.box(8, 20, 12, 60, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA ", 0x1F);
    s.say(10, 22, "Find Line Number", 0x1F);
    s.say(10, 40, "    ", 0x70);
    s.set_cursor(10, 40);
    return s;
}

TEST(CursesTerminal, TypingOneCharacterSendsOnlyThatCell) {
    Pty pty(25, 80);
    CursesTerminal term(options_for(pty));
    Screen s = dialog();
    term.present(s, true);
    std::size_t before = pty.output().size();
    std::string drawn = pty.output();
    EXPECT_NE(drawn.find(cp437_to_utf8("\xC9\xCD\xCD")), std::string::npos) << "the frame in Unicode";
    EXPECT_NE(drawn.find("Find Line Number"), std::string::npos);

    s.put(10, 40, '7', 0x70);
    s.set_cursor(10, 41);
    term.present(s, true);
    std::string after = pty.output();
    std::size_t sent = after.size() - before;
    std::cout << "bytes sent for one typed character: " << sent << "\n";
    std::cout << "they are: " << shown(after.substr(before)) << "\n";
    // The field's colours are those the last frame ended in: only the
    // character goes.
    EXPECT_LE(sent, 20u);
    EXPECT_NE(after.substr(before).find('7'), std::string::npos);

    // Presenting an unchanged screen sends nothing at all.
    term.present(s, true);
    EXPECT_EQ(pty.output().size(), after.size());
}


TEST(CursesTerminal, ALinePutInMidTextIsScrolledInByTheTerminal) {
    Pty pty(25, 80);
    CursesTerminal term(options_for(pty));
    Screen s = editor_page(100);
    term.present(s, true);
    std::size_t before = pty.output().size();

    // Enter at row 5: the rows below move down one, row 6 is new.
    Screen next = s;
    next.restore(7, 0, 22, 79, s.save(6, 0, 21, 79));
    next.clear_rect(6, 1, 6, 77, 0x30);
    next.say(6, 1, "x", 0x30);
    next.say(23, 58, "<Line: 101   Col: 0  >", 0x5F);
    next.set_cursor(6, 1);
    term.present(next, true);
    std::string after = pty.output();
    std::string sent = after.substr(before);
    std::cout << "bytes sent for a line put in: " << sent.size() << "\n" << shown(sent) << "\n";
    EXPECT_LE(sent.size(), 120u);
    EXPECT_EQ(sent.find("SAY"), std::string::npos) << "no text row written again";
}

// Characters typed one by one into a text row of the editor's page, each
// moving the status line's column on: the character and the column's new
// digit go, in their two colours. Where the column's digits move to
// another cell (9 to 10, 19 to 20 and the step after) the way there is a
// few bytes longer.
TEST(CursesTerminal, ACharacterTypedInTheEditorSendsAtMost20BytesWithTheStatusColumn) {
    Pty pty(25, 80);
    CursesTerminal term(options_for(pty));
    Screen s = editor_page(100);
    s.clear_rect(5, 1, 5, 77, 0x30);
    auto type_at = [&](int col, char ch) {
        s.put(5, 1 + col, ch, 0x30);
        std::string number = std::to_string(col + 1);
        s.say(23, 58, "<Line: 100   Col: " + number + std::string(3 - number.size(), ' ') + ">", 0x5F);
        s.set_cursor(5, 2 + col);
        term.present(s, true);
    };
    term.present(s, true);
    type_at(0, '*');  // the first sets the way to the status line
    std::size_t before = pty.output().size();
    const std::string typed = "*the quick brown fox jumps";
    std::vector<std::size_t> sizes;
    for (int col = 1; col < static_cast<int>(typed.size()); ++col) {
        type_at(col, typed[static_cast<std::size_t>(col)]);
        std::string after = pty.output();
        std::string sent = after.substr(before);
        before = after.size();
        sizes.push_back(sent.size());
        int column = col + 1;
        bool digits_move = column % 10 == 0 || column % 10 == 1;
        EXPECT_LE(sent.size(), digits_move ? 23u : 20u) << "column " << column << ": " << shown(sent);
        EXPECT_NE(sent.find(std::to_string(column % 10)), std::string::npos) << "column " << column;
        if (typed[static_cast<std::size_t>(col)] != ' ') {
            EXPECT_NE(sent.find(typed[static_cast<std::size_t>(col)]), std::string::npos) << "column " << column;
        }
    }
    std::sort(sizes.begin(), sizes.end());
    std::cout << "bytes per typed character with the status column: median " << sizes[sizes.size() / 2] << ", max "
              << sizes.back() << "\n";
}

TEST(CursesTerminal, RawWhileActiveAndGivenBackOnRestore) {
    Pty pty(25, 80);
    auto mode = [&] {
        termios t{};
        tcgetattr(pty.slave(), &t);
        return t;
    };
    termios before = mode();
    ASSERT_TRUE(before.c_lflag & ICANON);
    CursesTerminal term(options_for(pty));
    EXPECT_FALSE(mode().c_lflag & ICANON);
    EXPECT_FALSE(mode().c_lflag & ECHO);
    EXPECT_FALSE(mode().c_lflag & ISIG) << "Ctrl-C is a key";
    EXPECT_FALSE(mode().c_iflag & ICRNL) << "Enter arrives as 13";
    term.restore();
    termios after = mode();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    term.restore();  // a second time does nothing
}

// A child run on the terminal gets it as the shell had it, and the page
// comes back whole afterwards.
TEST(CursesTerminal, AChildGetsTheShellsTerminalAndThePageIsDrawnAnewAfterIt) {
    Pty pty(25, 80);
    auto canonical = [&] {
        termios t{};
        tcgetattr(pty.slave(), &t);
        return (t.c_lflag & ICANON) != 0;
    };
    CursesTerminal term(options_for(pty));
    term.present(dialog(), true);
    std::size_t drawn = pty.output().size();
    term.suspend();
    std::string lent = pty.output().substr(drawn);
    EXPECT_TRUE(canonical()) << "the shell's modes";
    EXPECT_NE(lent.find("\x1b[?1049l"), std::string::npos) << "the normal screen: " << shown(lent);
    EXPECT_NE(lent.find("\x1b[?25h"), std::string::npos) << "the cursor shown";
    EXPECT_NE(lent.find("\x1b[?2004l"), std::string::npos) << "bracketed paste off";
    std::size_t before = pty.output().size();
    term.resume();
    term.present(dialog(), true);
    std::string back = pty.output().substr(before);
    EXPECT_FALSE(canonical()) << "raw again";
    EXPECT_NE(back.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(back.find("Find Line Number"), std::string::npos) << "the page drawn anew";
}

TEST(CursesTerminal, ReadsKeysThroughOurOwnTable) {
    Pty pty(25, 80);
    CursesTerminal term(options_for(pty));
    EXPECT_FALSE(term.read_key(0));

    pty.type("\x1b[19;3~");
    auto k = term.read_key(1);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->code, -37);
    EXPECT_EQ(term.last_key_bytes(), "\x1b[19;3~");

    pty.type("\x1b[1;5C\x02");
    k = term.read_key(1);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->code, 2);
    EXPECT_TRUE(k->cursor_key);
    k = term.read_key(1);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->code, 2);
    EXPECT_FALSE(k->cursor_key);

    // A lone ESC is Esc once the escape delay has passed.
    pty.type("\x1b");
    auto start = std::chrono::steady_clock::now();
    k = term.read_key(1);
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(k);
    EXPECT_EQ(k->code, 27);
    EXPECT_LT(waited, 0.5);

    // Keys typed ahead, whole or in part, can be dropped.
    pty.type("xy\x1b[1");
    k = term.read_key(1);  // reads all five bytes, gives the first key
    ASSERT_TRUE(k);
    EXPECT_EQ(k->code, 'x');
    pty.type("w");         // still in the terminal's buffer
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    term.discard_typeahead();
    pty.type("9~");  // the rest of a sequence that was dropped: typed as it stands
    pty.type("z");
    std::vector<int> after;
    while (auto key = term.read_key(0.2)) after.push_back(key->code);
    EXPECT_EQ(after, (std::vector<int>{'9', '~', 'z'}));

    // A timed read with no key gives up at its limit.
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(term.read_key(0.1));
    waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 0.09);
    EXPECT_LT(waited, 0.5);
}

TEST(CursesTerminal, SmallTerminalShowsANoticeAndDropsKeysUntilItIsResized) {
    Pty pty(20, 70);
    CursesTerminal term(options_for(pty, true));
    Screen s = dialog();
    term.present(s, true);
    std::string small = pty.output();
    EXPECT_NE(small.find("VELKAN needs 80 x 24; this terminal is 70 x 20"), std::string::npos);
    EXPECT_EQ(small.find("Find Line Number"), std::string::npos);

    // Keys typed at the notice are typed blind: none of them acts.
    pty.type("\x1b\r\x1b[21~y");
    EXPECT_FALSE(term.read_key(0.2));

    pty.resize(25, 80);
    raise(SIGWINCH);
    EXPECT_FALSE(term.read_key(0.05));  // the wait notices the new size and redraws
    std::string large = pty.output().substr(small.size());
    EXPECT_NE(large.find("Find Line Number"), std::string::npos);
    pty.type("z");
    auto k = term.read_key(1);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->code, 'z');
}

TEST(CursesTerminal, NarrowNoticeIsBrokenAtBlanksToFitTheWidth) {
    Pty pty(10, 30);
    CursesTerminal term(options_for(pty));
    term.present(dialog(), true);
    std::string out = pty.output();
    EXPECT_NE(out.find("VELKAN needs 80 x 24; this"), std::string::npos);
    EXPECT_NE(out.find("terminal is 30 x 10. Please"), std::string::npos);
}

TEST(CursesTerminal, TerminalsThatCannotShowAPageAreRefusedUntouched) {
    struct Row { const char* term; const char* message; };
    const Row rows[] = {
        {"dumb", "TERM=dumb cannot move the cursor"},
        {"no-such-terminal-type", "TERM=no-such-terminal-type is a terminal type this system does not know"},
        {"", "TERM is not set"},
    };
    for (const Row& r : rows) {
        Pty pty(25, 80);
        termios before{};
        tcgetattr(pty.slave(), &before);
        CursesOptions o = options_for(pty);
        o.term = r.term;
        try {
            CursesTerminal term(o);
            ADD_FAILURE() << "TERM=" << r.term << " was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
        termios after{};
        tcgetattr(pty.slave(), &after);
        EXPECT_EQ(after.c_lflag, before.c_lflag) << r.term;
        EXPECT_EQ(pty.output(), "") << r.term << ": nothing sent";
    }
}

TEST(CursesTerminal, WithoutUnicodeTheFrameIsDrawnInAsciiLookAlikes) {
    Pty pty(25, 80);
    CursesOptions o = options_for(pty);
    o.unicode = false;
    CursesTerminal term(o);
    Screen s = dialog();
    s.say(12, 22, "\x82t\xDE", 0x1F);
    term.present(s, true);
    std::string out = pty.output();
    EXPECT_NE(out.find("+-----"), std::string::npos);
    EXPECT_NE(out.find("et#"), std::string::npos);
    for (unsigned char c : out) ASSERT_LT(c, 0x80) << "no byte of another character set";
}

TEST(CursesTerminal, UnicodeOnlyUnderAUtf8Locale) {
    const char* saved = std::getenv("LC_ALL");
    std::string keep = saved ? saved : "";
    setenv("LC_ALL", "C", 1);
    EXPECT_FALSE(curses_options_from_environment().unicode);
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_TRUE(curses_options_from_environment().unicode);
    if (saved) setenv("LC_ALL", keep.c_str(), 1);
    else unsetenv("LC_ALL");
}

TEST(CursesTerminal, NoColorGivesAMonochromeTerminal) {
    Pty pty(25, 80);
    CursesOptions o = options_for(pty);
    o.no_color = true;
    CursesTerminal mono(o);
    EXPECT_FALSE(mono.is_color());
    mono.restore();
    CursesTerminal colour(options_for(pty));
    EXPECT_TRUE(colour.is_color());

    setenv("NO_COLOR", "1", 1);
    EXPECT_TRUE(curses_options_from_environment().no_color);
    setenv("NO_COLOR", "", 1);
    EXPECT_FALSE(curses_options_from_environment().no_color);
    unsetenv("NO_COLOR");
    EXPECT_FALSE(curses_options_from_environment().no_color);
}

}  // namespace
}  // namespace vk
