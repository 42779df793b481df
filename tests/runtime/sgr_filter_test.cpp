/*
 * Runs SgrFilter over the bytes of screen frames and compares what it lets through with the bytes
 * expected. One filter sees the frames of a row in order, because its output for a frame depends
 * on what earlier frames left behind: the colours the terminal has now, a cut sequence, the place
 * saved with ESC 7. The expected strings are therefore exact, and changing one frame of a row can
 * change the output of those after it. The tables cover attributes first and saved cursor places
 * second; the last tests call forget_saved_cursor and release between frames.
 */
#include "runtime/sgr_filter.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

// Writes ESC as the two characters \e, so that a failed comparison prints as text instead of
// recolouring the tester's terminal. Both sides of a comparison go through it.
std::string shown(const std::string& bytes) {
    std::string out;
    for (char c : bytes) out += c == '\x1b' ? std::string("\\e") : std::string(1, c);
    return out;
}

// Frames as ncurses writes them to an xterm, and what reaches the terminal.
TEST(SgrFilter, AttributesAreSentOnlyWhenACharacterNeedsThem) {
    // The entries of frames and sent pair up by index. An empty string in sent means that the
    // frame sends nothing yet, as when a write stops inside a sequence.
    struct Row { const char* what; std::vector<std::string> frames; std::vector<std::string> sent; };
    // Literals such as "\x1b" "7" are split because a hex escape takes in all the hex digits after
    // it: "\x1b7" would be one character too large for a char. In the first row the 0 of "0;30;46"
    // clears attributes the new filter cannot know, and the closing 39;49 is held back because no
    // character follows it.
    const Row rows[] = {
        {"the first colours are sent in full, once, merged",
         {"\x1b[30m\x1b[46mab\x1b[39;49m\x1b(B\x1b[m"},
         {"\x1b[0;30;46mab"}},
        {"the reset at a frame's end and the same colours again cancel out",
         {"\x1b[30m\x1b[46ma\x1b[39;49m\x1b(B\x1b[m", "\x1b[3;5H\x1b[30m\x1b[46mb\x1b[39;49m\x1b(B\x1b[m"},
         {"\x1b[0;30;46ma", "\x1b[3;5Hb"}},
        {"a change sends only what changed",
         {"\x1b[30m\x1b[46ma\x1b[39;49m\x1b(B\x1b[m", "\x1b[97m\x1b[46mb\x1b[39;49m\x1b(B\x1b[m"},
         {"\x1b[0;30;46ma", "\x1b[97mb"}},
        {"turning an attribute off starts from nothing",
         {"\x1b[1m\x1b[31mx\x1b[39;49m\x1b(B\x1b[m", "\x1b[31my"},
         {"\x1b[0;1;31mx", "\x1b[0;31my"}},
        {"an erase fills with the colours wanted then, so they go first",
         {"\x1b[30m\x1b[46ma\x1b[39;49m\x1b(B\x1b[m", "\x1b[5;1H\x1b[K"},
         {"\x1b[0;30;46ma", "\x1b[5;1H\x1b[0m\x1b[K"}},
        {"scrolling (reverse index, line feed) too",
         {"\x1b[44m \x1b[39;49m\x1b(B\x1b[m", "\x1b[4;23r\x1b[4d\x1bM", "\x1b[44m\n"},
         {"\x1b[0;44m ", "\x1b[4;23r\x1b[4d\x1b[0m\x1bM", "\x1b[44m\n"}},
        {"256 colours and their parameters",
         {"\x1b[38;5;208m\x1b[48;5;17mz"},
         {"\x1b[0;38;5;208;48;5;17mz"}},
        {"the cursor saved and restored with its attributes",
         {"\x1b[31ma\x1b[39;49m\x1b(B\x1b[m\x1b" "7\x1b[32mb\x1b" "8c"},
         {"\x1b[0;31ma\x1b" "7\x1b[32mb\x1b" "8\x1b[32mc"}},
        {"after a parameter it does not know all passes as it is",
         {"\x1b[31ma\x1b[53mb\x1b[32mc\x1b[39;49m", "\x1b[31md"},
         {"\x1b[0;31ma\x1b[53mb\x1b[32mc\x1b[39;49m", "\x1b[31md"}},
        {"a sequence cut between two writes waits for its end",
         {"\x1b[3", "1mq\x1b[", "5;5Hr"},
         {"", "\x1b[0;31mq", "\x1b[5;5Hr"}},
        {"the cursor shown or hidden needs no colours",
         {"\x1b[31ma\x1b[39;49m\x1b(B\x1b[m\x1b[?25l\x1b[?12l\x1b[?25h"},
         {"\x1b[0;31ma\x1b[?25l\x1b[?12l\x1b[?25h"}},
    };
    for (const Row& r : rows) {
        // A new filter for each row starts with nothing known about the terminal, which is why the
        // first colours of a row carry the leading 0.
        SgrFilter f;
        // The loop below indexes sent by the position in frames, so unequal lengths have to end
        // the test before it.
        ASSERT_EQ(r.frames.size(), r.sent.size());
        for (std::size_t i = 0; i < r.frames.size(); ++i)
            EXPECT_EQ(shown(f.filter(r.frames[i])), shown(r.sent[i])) << r.what << ", frame " << i;
    }
}

// An editor's frames: the typed character at the cursor, the status line's
// column in other colours, the cursor back.
std::string key_frame(char ch, const std::string& status_at, const std::string& digits, const std::string& back) {
    // Places are given as "row;column" text and go into the address unchanged. The first character
    // has no address before it: it lands wherever the previous frame left the cursor, which is the
    // job of the back argument.
    return "\x1b[30m\x1b[46m" + std::string(1, ch) + "\x1b[" + status_at + "H\x1b[97m\x1b[45m" + digits + "\x1b[" + back +
           "H\x1b[39;49m\x1b(B\x1b[m";
}

// In the expected text "\x1b" "71" is ESC 7 followed by the digit 1, and "\x1b" "82" is ESC 8
// followed by the digit 2. ESC 7 goes out after the colours and before the digit, so a later ESC 8
// brings back both the place and 97;45, and the second frame needs neither an address nor colours
// there.
TEST(SgrFilter, TheSavedCursorKeepsTheWayToTheLastPlaceAFrameJumpedTo) {
    struct Row { const char* what; bool saved_cursor; std::vector<std::string> frames; std::vector<std::string> sent; };
    // In the second row the place saved is column 77. Column 78 is then ESC 8 and one step right,
    // saved anew by ESC 7; column 76 is counted from that new place, hence ESC 8 and two steps
    // left.
    const Row rows[] = {
        {"the place is saved with its colours, and the next jump there is ESC 8", true,
         {key_frame('a', "24;77", "1", "6;3"), key_frame('b', "24;77", "2", "6;4")},
         {"\x1b[0;30;46ma\x1b[24;77H\x1b[97;45m\x1b" "71\x1b[6;3H", "\x1b[30;46mb\x1b" "82\x1b[6;4H"}},
        {"a place a few cells along its row is ESC 8 and a step, saved anew", true,
         {key_frame('a', "24;77", "9", "6;3"), key_frame('b', "24;78", "1", "6;4"),
          key_frame('c', "24;76", "2", "6;5")},
         {"\x1b[0;30;46ma\x1b[24;77H\x1b[97;45m\x1b" "79\x1b[6;3H", "\x1b[30;46mb\x1b" "8\x1b[C\x1b" "71\x1b[6;4H",
          "\x1b[30;46mc\x1b" "8\x1b[2D\x1b" "72\x1b[6;5H"}},
        {"another row is reached by its address", true,
         {key_frame('a', "24;77", "1", "6;3"), key_frame('b', "23;77", "2", "6;4")},
         {"\x1b[0;30;46ma\x1b[24;77H\x1b[97;45m\x1b" "71\x1b[6;3H",
          "\x1b[30;46mb\x1b[23;77H\x1b[97;45m\x1b" "72\x1b[6;4H"}},
        {"only the frame's last jump that writes is saved", true,
         {"\x1b[2;5Hx\x1b[24;77Hy\x1b[5;5H"},
         {"\x1b[2;5H\x1b[0mx\x1b[24;77H\x1b" "7y\x1b[5;5H"}},
        {"ncurses' own saved cursor (around a scrolling region) takes the place", true,
         {key_frame('a', "24;77", "1", "6;3"), "\x1b" "7\x1b[5;23r\x1b" "8\x1b[5d\x1bM\x1b[1;25r\x1b[6;3H",
          key_frame('b', "24;77", "2", "6;4")},
         {"\x1b[0;30;46ma\x1b[24;77H\x1b[97;45m\x1b" "71\x1b[6;3H", "\x1b" "7\x1b[5;23r\x1b" "8\x1b[5d\x1b[0m\x1bM\x1b[1;25r\x1b[6;3H",
          "\x1b[30;46mb\x1b[24;77H\x1b[97;45m\x1b" "72\x1b[6;4H"}},
        {"the alternate screen forgets the place", true,
         {key_frame('a', "24;77", "1", "6;3"), "\x1b[?1049h", key_frame('b', "24;77", "2", "6;4")},
         {"\x1b[0;30;46ma\x1b[24;77H\x1b[97;45m\x1b" "71\x1b[6;3H", "\x1b[0m\x1b[?1049h",
          "\x1b[30;46mb\x1b[24;77H\x1b[97;45m\x1b" "72\x1b[6;4H"}},
        {"without ESC 7 and ESC 8 every address goes as it is", false,
         {key_frame('a', "24;77", "1", "6;3"), key_frame('b', "24;77", "2", "6;4")},
         {"\x1b[0;30;46ma\x1b[24;77H\x1b[97;45m1\x1b[6;3H", "\x1b[30;46mb\x1b[24;77H\x1b[97;45m2\x1b[6;4H"}},
        {"an address followed by another sends only the second", false,
         {"\x1b[3;3H\x1b[31m\x1b[5;5Hx\x1b[7;7H\x1b[H"},
         {"\x1b[5;5H\x1b[0;31mx\x1b[H"}},
    };
    for (const Row& r : rows) {
        // The flag says whether the filter may use ESC 7 and ESC 8 itself; with false, the same
        // two frames as in the first row keep their full addresses.
        SgrFilter f(r.saved_cursor);
        ASSERT_EQ(r.frames.size(), r.sent.size());
        for (std::size_t i = 0; i < r.frames.size(); ++i)
            EXPECT_EQ(shown(f.filter(r.frames[i])), shown(r.sent[i])) << r.what << ", frame " << i;
    }
}

TEST(SgrFilter, AResizeForgetsTheSavedPlace) {
    SgrFilter f(true);
    f.filter(key_frame('a', "24;77", "1", "6;3"));
    // Forgets the place but not the colours: the next frame still sends 30;46 without a leading 0,
    // while 24;77 goes out as an address and is saved again.
    f.forget_saved_cursor();
    EXPECT_EQ(shown(f.filter(key_frame('b', "24;77", "2", "6;4"))),
              shown("\x1b[30;46mb\x1b[24;77H\x1b[97;45m\x1b" "72\x1b[6;4H"));
}

TEST(SgrFilter, ReleaseSendsWhatIsHeldBack) {
    SgrFilter f;
    EXPECT_EQ(shown(f.filter("\x1b[1;31mx\x1b[39;49m\x1b(B\x1b[m")), shown("\x1b[0;1;31mx"));
    // At the end the terminal is given back in its own attributes.
    EXPECT_EQ(shown(f.release()), shown("\x1b[0m"));
    // The first release has already brought the terminal back to its own attributes, so a second
    // one finds nothing left to send.
    EXPECT_EQ(f.release(), "");
    // A character set other than ASCII is taken back as well.
    SgrFilter g;
    // The return to ASCII stands after the last character, so it is held back like a colour reset
    // and comes out at release, here without an ESC [ 0 m.
    g.filter("\x1b(0q\x1b(B");
    EXPECT_EQ(shown(g.release()), shown("\x1b(B"));
}

}  // namespace
}  // namespace vk
