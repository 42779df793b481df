/*
 * Checks how printing is started, paused and abandoned, with a scripted printer, keyboard and
 * clock. PR_TEST decides whether print can go out: to a ready printer, or to a file named in
 * P_P_A_T_H; otherwise it waits and then shows a box. PR_CONT builds on that, sends output to the
 * printer and asks what to do when Esc is pressed. A failed write by the printer leads to the same
 * kind of wait. After each of these the screen has to be as it was, apart from the banner of
 * PR_CONT.
 */
#include "report/printer_control.h"

#include <unistd.h>

#include <memory>

#include "report/handlers.h"
#include "report_fixture.h"
#include "core/errors.h"
#include "expr/expr.h"
#include "core/keyboard.h"
#include "core/printer.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "toolkit/colours.h"
#include "toolkit/vars.h"

namespace vk::test {
namespace {

// Starts each test with a full screen and a saved copy of it, against which changed_rows compares.
// The run time owns the scripted printer; the tests keep a plain pointer to switch its readiness
// while a call is waiting.
class PrinterControlTest : public ReportTest {
protected:
    PrinterControlTest() {
        auto port = std::make_unique<ScriptedPrinter>();
        // Taken before the move, which leaves port empty.
        printer = port.get();
        t.rt().printer().set_port(std::move(port));
        SET_COLOR("W/B");
        for (int r = 0; r < 25; ++r) SAY(r, 0, std::string(80, static_cast<char>('a' + r)));
        before = SAVESCREEN(0, 0, 24, 79);
    }
    void set_path(Value v) {
        // Declared public so that the toolkit functions see the same variable as the test.
        t.rt().vars().declare_public("P_P_A_T_H");
        t.rt().vars().assign("P_P_A_T_H", std::move(v));
    }
    std::vector<std::string> box() { return text_picture(t.screen(), 3, 1, 9, 78); }
    // The rows that differ from the screen before the call, with their text.
    std::vector<std::string> changed_rows() {
        // A saved row is 160 bytes, 80 cells of character and colour, so row 3 starts at byte 480.
        // A change of colour alone also counts as a difference.
        std::vector<std::string> rows;
        for (int r = 0; r < 25; ++r)
            if (SAVESCREEN(r, 0, r, 79) != before.substr(static_cast<std::size_t>(r) * 160, 160))
                rows.push_back(std::to_string(r) + ": " + row_text(t.screen(), r));
        return rows;
    }
    bool box_shown() { return row_text(t.screen(), 4, 4, 28) == "The printer is not ready."; }

    ScriptedPrinter* printer;
    std::string before;
};

TEST_F(PrinterControlTest, ReadyPrinterOrPrintFileAnswersAtOnce) {
    // The undefined case must come first, since once the variable is declared it stays. A text
    // such as OUT.PRN, and even lpt1 in small letters, passes although the printer is not ready.
    const struct {
        Value path;  // undefined: P_P_A_T_H not declared yet
        bool ready;
        bool answer;
    } cases[] = {
        {Value(), true, true},          {Value(false), true, true},  {Value("OUT.PRN"), false, true},
        {Value("lpt1"), false, true},   {Value("LPT1"), true, true},
    };
    for (const auto& c : cases) {
        if (!c.path.is_undefined()) set_path(c.path);
        printer->is_ready = c.ready;
        double start = t.clock().seconds();
        EXPECT_EQ(PR_TEST(), c.answer) << say_text(c.path);
        // The test clock moves on when something waits, so an equal time means that there was no
        // wait at all.
        EXPECT_EQ(t.clock().seconds(), start) << "no wait for " << say_text(c.path);
        EXPECT_TRUE(t.rt().vars().is_public("P_P_A_T_H"));
    }
    EXPECT_EQ(var_text("P_P_A_T_H"), "LPT1");
}

// The box is looked for at 1.99 seconds, when nothing may have been drawn, and again at 2.49, when
// it must be there.
TEST_F(PrinterControlTest, NotReadyWaitsTwoSecondsThenShowsTheBoxEscAbandons) {
    printer->is_ready = false;
    bool early_box = true;
    std::vector<std::string> shown;
    t.term()
        .pause(1.99)
        .then([&] { early_box = box_shown() || !changed_rows().empty(); })
        .pause(0.5)
        .then([&] { shown = box(); })
        .key(27);
    EXPECT_FALSE(PR_TEST());
    EXPECT_FALSE(early_box);
    // Rows 3 to 9, each 78 columns wide: two frame characters and 76 cells between them.
    ASSERT_EQ(shown.size(), 7u);
    std::string edge;
    for (int i = 0; i < 76; ++i) edge += "─";
    EXPECT_EQ(shown[0], "┌" + edge + "┐");
    EXPECT_EQ(shown[6], "└" + edge + "┘");
    EXPECT_EQ(shown[1], "│  " + padr("The printer is not ready.", 74) + "│");
    EXPECT_EQ(shown[2], "│  " + padr("Press ESCape to abort or ready the printer.", 74) + "│");
    EXPECT_EQ(shown[3], "│  " + padr("Press F10 to output print to a FILE.", 74) + "│");
    EXPECT_EQ(shown[4], "│" + std::string(76, ' ') + "│");
    EXPECT_EQ(changed_rows(), std::vector<std::string>{});
    // After Esc the variable holds false, not a name, so the next call looks at the printer again.
    EXPECT_FALSE(var_value("P_P_A_T_H").logical());
}

TEST_F(PrinterControlTest, BoxColours) {
    printer->is_ready = false;
    // Three rows are enough: the top edge in the frame colour, then two rows whose ends are frame
    // and whose middle is inside.
    std::vector<std::string> colours;
    t.term().pause(2.5).then([&] { colours = attr_picture(t.screen(), 3, 1, 5, 78, {{0x4E, 'f'}, {0x5F, 'i'}}); }).key(27);
    EXPECT_FALSE(PR_TEST());
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[0], std::string(78, 'f'));
    EXPECT_EQ(colours[1], "f" + std::string(76, 'i') + "f");
}

TEST_F(PrinterControlTest, F10AndANameSendThePrintToThatFile) {
    printer->is_ready = false;
    std::string row8;
    // The pause gets past the two seconds of waiting, so that F10 meets the box. The prompt is
    // read before the name is typed.
    t.term().pause(2.5).key(key::F10).then([&] { row8 = row_text(t.screen(), 8, 4, 13); }).keys("out.txt").key(13);
    EXPECT_TRUE(PR_TEST());
    EXPECT_EQ(row8, "File Name ");
    EXPECT_EQ(var_text("P_P_A_T_H"), "out.txt");
    EXPECT_EQ(changed_rows(), std::vector<std::string>{});

    double start = t.clock().seconds();
    EXPECT_TRUE(PR_TEST()) << "the next call goes to the file at once";
    EXPECT_EQ(t.clock().seconds(), start);
    // Answering true is not enough: the text must really arrive in the file, and none of it at the
    // scripted printer.
    t.rt().printer().print("report line\r\n");
    EXPECT_EQ(read_file(dir.file("out.txt")), "report line\r\n");
    EXPECT_EQ(printer->printed, "");
}

TEST_F(PrinterControlTest, F10AndABlankNameAbandons) {
    printer->is_ready = false;
    // Return alone leaves the name blank, which counts as giving up, and P_P_A_T_H does not become
    // a text.
    t.term().pause(2.5).key(key::F10).key(13);
    EXPECT_FALSE(PR_TEST());
    EXPECT_TRUE(var_value("P_P_A_T_H").is_logical());
    EXPECT_EQ(changed_rows(), std::vector<std::string>{});
}

// The directory nodir does not exist, so the file cannot be created. The message takes the place
// of the prompt and the box waits on, here for Esc.
TEST_F(PrinterControlTest, AFileThatCannotBeMadeKeepsTheBoxOpen) {
    printer->is_ready = false;
    std::string row8;
    t.term()
        .pause(2.5)
        .key(key::F10)
        .keys("nodir/out.txt")
        .key(13)
        .then([&] { row8 = trim(row_text(t.screen(), 8, 4, 77)); })
        .key(27);
    EXPECT_FALSE(PR_TEST());
    EXPECT_EQ(row8, "Cannot print to nodir/out.txt.");
    EXPECT_TRUE(var_value("P_P_A_T_H").is_logical());
}

TEST_F(PrinterControlTest, ThePrinterBecomingReadyClosesTheBox) {
    printer->is_ready = false;
    bool shown = false;
    // No key is queued: the waiting box keeps looking at the printer and closes by itself once it
    // is ready.
    t.term().pause(2.5).then([&] { shown = box_shown(); }).pause(1).then([&] { printer->is_ready = true; });
    EXPECT_TRUE(PR_TEST());
    EXPECT_TRUE(shown);
    EXPECT_EQ(changed_rows(), std::vector<std::string>{});
}

TEST_F(PrinterControlTest, AFailedPrinterWriteIsRetriedOnceReadyOrDroppedOnEsc) {
    printer->is_ready = false;
    // One write fails, and the printer stays not ready until the script changes that. The text is
    // then sent again, so "abc" arrives once and whole.
    printer->failures_left = 1;
    t.term().pause(3).then([&] { printer->is_ready = true; });
    t.rt().printer().print("abc");
    EXPECT_EQ(printer->printed, "abc");

    printer->is_ready = false;
    printer->failures_left = 1;
    // Esc gives up this text: print returns, and "def" is not sent later.
    t.term().pause(3).key(27);
    t.rt().printer().print("def");
    EXPECT_EQ(printer->printed, "abc");
}

TEST_F(PrinterControlTest, AFailingPrintFileIsShownNotRetriedForEver) {
    // /dev/full can be opened but refuses each write for lack of space, so the failure comes from
    // print and not from opening. It goes to the error box, as waiting for a printer would not
    // help.
    ASSERT_EQ(symlink("/dev/full", dir.file("FULL.PRN").c_str()), 0);
    SET_PRINTER_TO("FULL.PRN");
    set_path(Value("FULL.PRN"));
    std::string row7;
    t.term().then([&] { row7 = trim(row_text(t.screen(), 7, 12, 69)); }).key('x');
    EXPECT_FALSE(begin_sequence([&] { t.rt().printer().print("abc"); }));
    EXPECT_EQ(row7.substr(0, 14), "printer error ");
    EXPECT_NE(row7.find("FULL.PRN"), std::string::npos) << row7;
}

// Without arguments PR_CONT tests the printer and shows no banner. The colour has to survive,
// because the toolkit has recorded it through COLOR.
TEST_F(PrinterControlTest, PrContWithoutArgumentsChecksAndRoutesToThePrinter) {
    COLOR("W+/B");
    EXPECT_TRUE(PR_CONT());
    EXPECT_EQ(changed_rows(), std::vector<std::string>{}) << "no banner";
    EXPECT_EQ(t.rt().settings().device, Device::Print);
    EXPECT_TRUE(SET(Setting::Print));
    EXPECT_FALSE(SET(Setting::Console));
    EXPECT_EQ(SETCOLOR(), "W+/B");
}

TEST_F(PrinterControlTest, PrContStopsWhenThePrinterIsAbandoned) {
    printer->is_ready = false;
    // Set as they would be in the middle of printing, so that the checks below can see each one
    // turned back.
    SET_DEVICE(Device::Print);
    SET(Setting::Print, true);
    SET(Setting::Console, false);
    t.term().pause(2.5).key(27);
    EXPECT_FALSE(PR_CONT());
    EXPECT_EQ(t.rt().settings().device, Device::Screen);
    EXPECT_FALSE(SET(Setting::Print));
    EXPECT_TRUE(SET(Setting::Console));
    EXPECT_EQ(SETCOLOR(), "gr+") << "no colour set by the toolkit before";
}

// The first argument asks for the printer test, the second for the banner. Esc opens the pause
// question in the banner's row; after q the banner text is back, but the answer is false and
// output returns to the screen.
TEST_F(PrinterControlTest, PrContBannerAndPause) {
    printer->is_ready = false;  // not looked at: the first argument is false
    std::string banner_row, pause_row;
    t.term()
        .key(27)
        .then([&] {
            banner_row = row_text(t.screen(), 21, 10, 70);
            // Columns 13 to 57 hold 45 characters: the question has 41, and four blanks follow.
            pause_row = row_text(t.screen(), 21, 13, 57);
        })
        .key('q');
    EXPECT_FALSE(PR_CONT(false, true));
    EXPECT_EQ(banner_row, "║" + padr("  Printing paused...   Q = Quit, R = Resume", 59) + "║");
    EXPECT_EQ(pause_row, "Printing paused...   Q = Quit, R = Resume    ");
    EXPECT_EQ(row_text(t.screen(), 21, 10, 70), "║" + padr("  Press ESCape to halt printing...", 59) + "║")
        << "the banner stays";
    EXPECT_EQ(t.rt().settings().device, Device::Screen);
    EXPECT_TRUE(SET(Setting::Console));
    EXPECT_FALSE(SET(Setting::Print));
    EXPECT_TRUE(SET(Setting::Escape));
}

// The answers to the pause question, printing to the printer.
TEST_F(PrinterControlTest, PauseAnswers) {
    // Just q and Q stop the printing; Return or another letter goes on. A further Esc is no
    // answer, so the last case asks on until its q.
    const struct {
        std::vector<int> keys;
        bool goes_on;
    } cases[] = {
        {{'q'}, false}, {{'Q'}, false}, {{'R'}, true}, {{13}, true}, {{'x'}, true}, {{27, 27, 'q'}, false},
    };
    for (const auto& c : cases) {
        t.term().key(27);
        for (int k : c.keys) t.term().key(k);
        bool answer = PR_CONT(true, false);
        EXPECT_EQ(answer, c.goes_on) << c.keys.front();
        // A key left over would answer the question of the next case, so the whole script must be
        // used up.
        EXPECT_TRUE(t.term().script_done()) << c.keys.front();
        EXPECT_EQ(t.rt().settings().device, c.goes_on ? Device::Print : Device::Screen) << c.keys.front();
        EXPECT_EQ(SET(Setting::Print), c.goes_on) << c.keys.front();
        EXPECT_EQ(changed_rows(), std::vector<std::string>{}) << "no banner asked for";
    }
}

TEST_F(PrinterControlTest, CallableByName) {
    // With a file name set, PR_TEST passes without a look at the printer. PR_CONT(.F.) skips the
    // test and also leaves the output on the screen.
    set_path(Value("OUT.PRN"));
    EXPECT_TRUE(evaluate_text(t.rt(), "PR_TEST()").logical());
    EXPECT_TRUE(evaluate_text(t.rt(), "PR_CONT(.F.)").logical());
    EXPECT_EQ(t.rt().settings().device, Device::Screen);
}

}  // namespace
}  // namespace vk::test
