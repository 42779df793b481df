/*
 * Drives ERRDISP__ with a scripted keyboard and checks the three things it leaves behind: the box
 * on the screen, the entry in err.rep and the way it ends. A key other than Esc leaves by BREAK
 * into the surrounding recovery block, while Esc throws QuitSignal. The box is gone once the call
 * ends, so tests read it in a script step that runs while ERRDISP__ waits for its key. The script
 * must therefore be queued before the error is raised.
 */
#include "report/errdisp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "report/error_report.h"
#include "report_fixture.h"
#include "formats/textfile.h"
#include "core/errors.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "toolkit/colours.h"

namespace vk::test {
namespace {

// Raises one fixed error, so that the tests differ just in the screen, keys and files they
// prepare. A test that expects the program to end must call raise_shown directly, since broke_off
// tells of a BREAK.
class ErrdispTest : public ReportTest {
protected:
    // ERRDISP__ as the type mismatch handler calls it, in EDPRG line 42.
    void raise_shown() {
        // The message and the three details after the model are joined by single blanks. Here two
        // details are empty, which gives "type mismatch C + N" with two blanks at its end in the
        // report. The model "_1 + _2" itself is not shown.
        ERRDISP__(Value("EDPRG"), Value(42), Value("type mismatch"), Value("_1 + _2"), Value("C + N"), Value(""),
                  Value(""));
    }
    // Runs it in a recovery block; true when it was left by BREAK.
    bool broke_off() { return !begin_sequence([&] { raise_shown(); }); }

    // A screen of letters, so that a restore shows.
    void fill_screen() {
        // Each of the 25 rows gets its own letter, so a row put back in the wrong place shows as
        // well.
        SET_COLOR("W/B");
        for (int r = 0; r < 25; ++r) SAY(r, 0, std::string(80, static_cast<char>('a' + r % 26)));
    }
};

// A row of the box: the double frame around a text from column 12.
std::string boxed(const std::string& text) { return "║ " + padr(text, 58) + "║"; }

// True when s is `before`, a whole number, then `after` (free memory varies).
bool number_between(const std::string& s, const std::string& before, const std::string& after) {
    // The length test asks for at least one character between the two parts, and it keeps the
    // subtractions below from wrapping round on a short text.
    if (s.size() <= before.size() + after.size() || s.rfind(before, 0) != 0) return false;
    if (s.compare(s.size() - after.size(), after.size(), after) != 0) return false;
    std::string digits = s.substr(before.size(), s.size() - before.size() - after.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A frame character takes three bytes in UTF-8, so the string constructor that repeats one char
// cannot build the edge.
std::string repeat_utf8(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST_F(ErrdispTest, ShowsTheErrorInAFramedBox) {
    fill_screen();
    std::vector<std::string> box, colours;
    t.term()
        .then([&] {
            // Rows 4 to 11 and columns 10 to 70 are the box itself. The colour picture takes one
            // cell more on each side, to show that the box colour does not spill over.
            box = text_picture(t.screen(), 4, 10, 11, 70);
            colours = attr_picture(t.screen(), 3, 9, 12, 71, {{0x4E, 'r'}, {0x17, '.'}});
        })
        .key('x');
    EXPECT_TRUE(broke_off());

    ASSERT_EQ(box.size(), 8u);
    EXPECT_EQ(box[0], "╔" + repeat_utf8("═", 59) + "╗");
    EXPECT_EQ(box[1], boxed("Procedure EDPRG"));
    EXPECT_EQ(box[2], boxed("Line number 42"));
    EXPECT_EQ(box[3], boxed("type mismatch C + N"));
    // The closing frame character is three bytes long; it is cut off first so that trim can reach
    // the blanks before it.
    EXPECT_TRUE(number_between(trim(box[4].substr(0, box[4].size() - 3)), "║ Avaialable Memory at error: ",
                               "  Selected DBF"))
        << box[4];
    EXPECT_EQ(box[5], boxed(""));
    EXPECT_EQ(box[6], boxed("PRESS ANY KEY to continue, ESCAPE to quit program"));
    EXPECT_EQ(box[7], "╚" + repeat_utf8("═", 59) + "╝");
    // Eight rows of 61 box cells with a cell of the old screen at either end, between two rows
    // that lie wholly outside the box.
    std::vector<std::string> expected(10, "." + std::string(61, 'r') + ".");
    expected.front() = expected.back() = std::string(63, '.');
    EXPECT_EQ(colours, expected);
}

TEST_F(ErrdispTest, PutsBackTheScreenAndTheColourAndSwitchesTheCursorOn) {
    fill_screen();
    std::string before = SAVESCREEN(0, 0, 24, 79);
    // COLOR sets the colour through the toolkit, and this is the colour that comes back. The
    // cursor is switched off first so that its being on afterwards proves something.
    COLOR("W+/B,N/W");
    SET_CURSOR(false);
    t.term().key('x');
    EXPECT_TRUE(broke_off());
    EXPECT_EQ(SAVESCREEN(0, 0, 24, 79), before);
    EXPECT_EQ(SETCOLOR(), "W+/B,N/W");
    EXPECT_TRUE(SET(Setting::Cursor));
}

TEST_F(ErrdispTest, WithoutAColourSetByTheToolkitItLeavesBrightYellow) {
    // SET_COLOR does not go through the toolkit, so W/B is not there to be put back, unlike the
    // colour given to COLOR in the test above.
    SET_COLOR("W/B");
    t.term().key('x');
    EXPECT_TRUE(broke_off());
    EXPECT_EQ(SETCOLOR(), "GR+");
}

TEST_F(ErrdispTest, KeysTypedBeforeTheErrorDoNotAnswerIt) {
    // This Esc is waiting before the error happens, whereas the x arrives while the box waits.
    // Leaving by BREAK proves that the older key was thrown away.
    KEYBOARD(std::string(1, 27));
    t.term().key('x');
    EXPECT_TRUE(broke_off()) << "the typed-ahead Esc would have ended the program";
}

// QuitSignal is caught here rather than by a recovery block. The entry is complete by then, so
// quitting does not lose the error.
TEST_F(ErrdispTest, EscEndsTheProgramWithAFailureStatusAfterTheEntry) {
    t.term().key(27);
    try {
        raise_shown();
        FAIL() << "ERRDISP__ returned";
    } catch (const QuitSignal& q) {
        EXPECT_EQ(q.status, 1);
    }
    ASSERT_EQ(report_lines().size(), 7u);
    EXPECT_EQ(report_lines()[3], "type mismatch C + N  ");
}

TEST_F(ErrdispTest, ShownOnTheScreenWhileOutputGoesToThePrinter) {
    // With this setting SAY output would go to the printer. ERRDISP__ turns the device back to the
    // screen and leaves it so.
    t.rt().settings().device = Device::Print;
    std::string row5;
    t.term().then([&] { row5 = row_text(t.screen(), 5, 10, 70); }).key('x');
    EXPECT_TRUE(broke_off());
    EXPECT_EQ(row5, boxed("Procedure EDPRG"));
    EXPECT_EQ(t.rt().settings().device, Device::Screen);
}

TEST_F(ErrdispTest, EntryOfSixLines) {
    t.term().key('x');
    EXPECT_TRUE(broke_off());
    std::vector<std::string> lines = report_lines();
    // Six lines and the end-of-file mark, which counts as a seventh because no line end follows
    // it.
    ASSERT_EQ(lines.size(), 7u);
    // AMPM pads the hour with a blank, hence two blanks after the date.
    EXPECT_EQ(lines[0], "03/07/24  2:05:09 pm");
    EXPECT_EQ(lines[1], "Procedure EDPRG");
    EXPECT_EQ(lines[2], "Line number 42");
    EXPECT_EQ(lines[3], "type mismatch C + N  ");
    EXPECT_TRUE(number_between(lines[4], "Available memory at error ", "K  DBF= ")) << lines[4];
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "\x1a");
}

TEST_F(ErrdispTest, ReportCreatedByTheFirstErrorAndAppendedToByTheNext) {
    EXPECT_FALSE(report_exists());
    // While the box waits the report holds nothing but its end mark; the entry follows after the
    // key.
    t.term().then([&] { EXPECT_EQ(report(), "\x1a") << "created before the box waits"; }).key('x');
    EXPECT_TRUE(broke_off());
    std::string first = report();
    t.clock().set_wall(2024, 3, 8, 9, 5, 9);
    t.term().key('x');
    EXPECT_TRUE(broke_off());

    std::string text = report();
    // The last byte is left out of the comparison because it was the end mark, and the second
    // entry starts in its place.
    ASSERT_EQ(text.substr(0, first.size() - 1), first.substr(0, first.size() - 1));
    std::vector<std::string> lines = report_lines();
    // Two entries of six lines and one mark: the second entry runs from index 6 to 11.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[6], "03/08/24 09:05:09 am");
    EXPECT_EQ(lines[7], "Procedure EDPRG");
    EXPECT_EQ(lines[12], "\x1a");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\x1a'), 1);
}

TEST_F(ErrdispTest, AnExistingReportIsFoundWhateverTheCaseOfItsName) {
    write_file(dir.file("ERR.REP"), "old entry\r\n\x1a");
    t.term().key('x');
    EXPECT_TRUE(broke_off());
    EXPECT_FALSE(report_exists()) << "no second report beside ERR.REP";
    std::string text = read_file(dir.file("ERR.REP"));
    // The old line is 11 bytes with its line end, so the new entry begins at offset 11, where the
    // mark stood.
    EXPECT_EQ(text.substr(0, 11), "old entry\r\n");
    EXPECT_EQ(text.substr(11, 20), "03/07/24  2:05:09 pm");
}

// A report that is a symbolic link (planted in a shared directory) is
// never written through: the box says so, the file it points to stays, and
// a program run from the command line is told the same.
TEST_F(ErrdispTest, AReportThatIsASymbolicLinkIsNotWrittenThrough) {
    write_file(dir.file("target.txt"), "someone's file");
    ASSERT_EQ(symlink("target.txt", dir.file("err.rep").c_str()), 0);
    std::vector<std::string> box;
    t.term().then([&] { box = text_picture(t.screen(), 4, 10, 11, 70); }).key('x');
    EXPECT_TRUE(broke_off());
    ASSERT_EQ(box.size(), 8u);
    EXPECT_EQ(box[5], boxed("err.rep is a symbolic link: the error is not added to it"));
    EXPECT_FALSE(report_error(Value("MAIN"), Value(3), Value("type mismatch"), Value(), Value(), Value()));
    EXPECT_EQ(read_file(dir.file("target.txt")), "someone's file");
    struct stat st;
    // lstat looks at the link itself; stat would follow it and describe target.txt.
    ASSERT_EQ(lstat(dir.file("err.rep").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Past what a whole-file read takes, the entry still goes at the end and
// nothing earlier is cut.
TEST_F(ErrdispTest, LargeReportKeepsEveryEarlierByte) {
    // Sizes just below, at and just above the limit, the last one also without an end mark, since
    // the place to write is found differently when there is no mark to replace.
    const struct {
        std::size_t size;
        bool final_eof;
    } cases[] = {{kMemoReadLimit - 1, true}, {kMemoReadLimit, true}, {kMemoReadLimit + 1, true},
                 {kMemoReadLimit + 1, false}, {200000, true}};
    for (const auto& c : cases) {
        std::string old;
        // Numbered lines make a lost or moved piece visible. The resize then cuts to the exact
        // size, often in the middle of a line.
        for (std::size_t i = 0; old.size() < c.size; ++i) old += "line " + std::to_string(i) + "\r\n";
        old.resize(c.size);
        write_file(dir.file("err.rep"), old + (c.final_eof ? "\x1a" : ""));
        t.term().key('x');
        EXPECT_TRUE(broke_off());
        std::string text = report();
        ASSERT_GT(text.size(), old.size()) << c.size;
        EXPECT_EQ(text.substr(0, old.size()), old) << c.size;
        // The entry starts directly after the old bytes, even where the cut left a line
        // unfinished: no line end is put in between.
        EXPECT_EQ(text.substr(old.size(), 20), "03/07/24  2:05:09 pm") << c.size;
        EXPECT_EQ(text.back(), '\x1a') << c.size;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\x1a'), 1) << c.size;
    }
}

}  // namespace
}  // namespace vk::test
