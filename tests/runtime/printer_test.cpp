/*
 * Checks printer status, the routing of SAY and ? output to printer or screen, the retry loop for
 * failed writes, and TONE. PrinterTest puts a ScriptedPrinter into the runtime, which records what
 * is printed and can be told to fail a number of times. The settings choose the route, and the
 * printer object turns row and column positions into line ends, spaces and form feeds while it
 * tracks the print head. That head position carries over from one SAY to the next, so the order of
 * calls decides the expected bytes.
 */
#include "core/printer.h"

#include <gtest/gtest.h>
#include <linux/lp.h>

#include <cstdlib>

#include "core/errors.h"
#include "expr/expr.h"
#include "core/xbase.h"
#include "support/test_support.h"

namespace vk {
namespace {

TEST(Printer, ReadyOnlyWhenSelectedNotBusyWithoutErrorAndWithPaper) {
    // The busy and error bits read the other way round from their names: set means not busy and no
    // error. LP_POUTPA is set when paper is out, and the acknowledge bit LP_PACK has no say.
    const int ready = LP_PSELECD | LP_PBUSY | LP_PERRORP;
    struct Row { int status; bool ready; };
    for (Row r : {Row{ready, true}, Row{ready | LP_PACK, true}, Row{ready & ~LP_PSELECD, false},
                  Row{ready & ~LP_PBUSY, false}, Row{ready & ~LP_PERRORP, false}, Row{ready | LP_POUTPA, false},
                  Row{0, false}})
        EXPECT_EQ(lp_status_ready(r.status), r.ready) << std::hex << r.status;
}

TEST(Printer, ADeviceThatIsMissingOrGivesNoStatusIsNotReady) {
    test::TempDir dir;
    DevicePrinter missing(dir.file("missing"));
    EXPECT_FALSE(missing.ready());
    EXPECT_FALSE(missing.write("x"));
    // A plain file has no printer status.
    test::write_file(dir.file("plain"), "");
    DevicePrinter plain(dir.file("plain"));
    EXPECT_FALSE(plain.ready());
}

class PrinterTest : public ::testing::Test {
protected:
    PrinterTest() {
        auto port = std::make_unique<ScriptedPrinter>();
        // The runtime takes ownership of the port on the next line; this pointer stays usable as
        // long as the runtime keeps that port.
        printer = port.get();
        t.rt().printer().set_port(std::move(port));
    }
    test::TestRuntime t;
    ScriptedPrinter* printer;
};

TEST_F(PrinterTest, IsprinterAsksTheDevice) {
    EXPECT_TRUE(ISPRINTER());
    printer->is_ready = false;
    EXPECT_FALSE(ISPRINTER());
    EXPECT_FALSE(evaluate_text(t.rt(), "ISPRINTER()").logical());
}

TEST_F(PrinterTest, DeviceRoutesSayAndMovesThePrintHead) {
    SET_DEVICE(Device::Print);
    SAY(1, 3, Value("ab"));
    SAY(1, 8, Value("cd"));
    SAY(2, 1, Value("e"));
    SAY(0, 0, Value("f"));  // above the head: a new page
    // One line end reaches row 1, three spaces reach column 3, and "ab" leaves the head at 5, so
    // three more spaces reach column 8. Row 0 lies above the head, hence the form feed before "f".
    EXPECT_EQ(printer->printed, "\r\n   ab   cd\r\n e\ff");
    EXPECT_EQ(PROW(), 0);
    EXPECT_EQ(PCOL(), 1);
    EXPECT_EQ(test::row_text(t.screen(), 1, 0, 9), "          ") << "nothing on the screen";
    SET_DEVICE(Device::Screen);
    SAY(1, 3, Value("ab"));
    EXPECT_EQ(test::row_text(t.screen(), 1, 3, 4), "ab");
    // Still the 18 bytes from above: 12 for row 1, 4 for row 2 and 2 for the new page.
    EXPECT_EQ(printer->printed.size(), 18u);
}

TEST_F(PrinterTest, ConsoleAndPrintRouteQuestionMarkOutput) {
    t.screen().set_cursor(5, 0);
    QQOUT(Value("one"));
    SET(Setting::Print, true);
    // QOUT begins with a line end and QQOUT does not, so "two" starts a new row on both outputs
    // while "three" follows it directly.
    QOUT(Value("two"));
    SET(Setting::Console, false);
    QQOUT(Value("three"));
    EXPECT_EQ(test::row_text(t.screen(), 5, 0, 2), "one");
    EXPECT_EQ(test::row_text(t.screen(), 6, 0, 7), "two     ");
    EXPECT_EQ(printer->printed, "\r\ntwothree");
    EXPECT_EQ(PROW(), 1);
    // The head is past "two" and "three": 3 + 5 = 8.
    EXPECT_EQ(PCOL(), 8);
}

TEST_F(PrinterTest, FailedWritesAskTheHandlerToRetryOrDrop) {
    std::vector<std::string> asked;
    // Counts down with each call, so the handler answers true twice and false from then on.
    int answers_true = 2;
    t.rt().procs().define("PRINT_ERRO", [&](Args& a) {
        asked.push_back(arg(a, 0).text());
        return Value(answers_true-- > 0);
    });
    // Gives the handler its first argument, the name of the running procedure.
    ProcFrame frame(t.rt(), "REPORT");
    printer->failures_left = 2;
    t.rt().printer().print("page 1");
    EXPECT_EQ(printer->printed, "page 1") << "retried until the write went through";
    // Two failures and the write that succeeded.
    EXPECT_EQ(printer->attempts, 3);
    EXPECT_EQ(asked, (std::vector<std::string>{"REPORT", "REPORT"}));

    printer->failures_left = 5;
    t.rt().printer().print("page 2");  // the handler now answers false
    EXPECT_EQ(printer->printed, "page 1") << "dropped";
    // One further attempt only: a false answer drops the text at once, though four failures were
    // still left.
    EXPECT_EQ(printer->attempts, 4);
}

TEST_F(PrinterTest, WithoutAHandlerAFailedWriteEndsTheProgram) {
    printer->failures_left = 1;
    EXPECT_THROW(t.rt().printer().print("x"), QuitSignal);
}

TEST_F(PrinterTest, SetPrinterToAFileAndBackToTheDevice) {
    test::TempDir dir;
    t.rt().settings().default_dir = "";
    SET_PRINTER_TO(dir.file("out.txt"));
    SET_DEVICE(Device::Print);
    SAY(0, 2, Value("to the file"));
    EJECT();
    // Read while the file is still the printer's target, so each write has to reach it without
    // waiting for a close.
    EXPECT_EQ(test::read_file(dir.file("out.txt")), "  to the file\f");
    EXPECT_EQ(t.rt().settings().printer_file, dir.file("out.txt"));

    SET_PRINTER_TO(dir.file("listing"));  // no extension: .PRN
    SAY(0, 0, Value("again"));
    EXPECT_EQ(test::read_file(dir.file("listing.PRN")), "again");

    for (const char* device : {"LPT1", "lpt2:", "PRN", ""}) {
        SET_PRINTER_TO(device);
        EXPECT_EQ(t.rt().printer().file(), "") << device;
        EXPECT_EQ(t.rt().settings().printer_file, "") << device;
    }
    SAY(0, 0, Value("dev"));
    // No form feed comes first although "again" had left the head at column 5: a change of target
    // starts with the head at the top left.
    EXPECT_EQ(printer->printed, "dev");

    // A file that cannot be made: output stays with the device.
    SET_PRINTER_TO(dir.file("no/such/dir/x.txt"));
    EXPECT_EQ(t.rt().printer().file(), "");
}

TEST(Tone, RingsTheBellAndWaitsTheTicksOnTheClock) {
    test::TestRuntime t;
    double start = t.clock().seconds();
    // There are 18.2 ticks to a second, so 9.1 ticks make half a second.
    TONE(440, 9.1);
    EXPECT_EQ(t.term().bells(), 1);
    EXPECT_DOUBLE_EQ(t.clock().seconds() - start, 0.5);
    TONE(0, 0);
    TONE(440, -3);
    EXPECT_DOUBLE_EQ(t.clock().seconds() - start, 0.5) << "no wait for a duration of none";
    // The first call and the one lasting -3 ticks rang; a duration of none drops only the wait.
    EXPECT_EQ(t.term().bells(), 2) << "frequency 0 is silence";
    evaluate_text(t.rt(), "TONE(300, 18.2)");
    EXPECT_DOUBLE_EQ(t.clock().seconds() - start, 1.5);
}

}  // namespace
}  // namespace vk
