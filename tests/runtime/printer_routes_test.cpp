/*
 * Checks how the VELKAN_PRINTER setting and the machine decide where print bytes go: to a device
 * path or into the standard input of a shell command. The fixture puts a fake lp script first on
 * PATH, so a test can read back the arguments and bytes a job received. printer_from_environment
 * looks at the environment when called, so the ScopedEnv objects must be in place before it.
 * Writes collect in one job until end_job or the destruction of the port.
 */
#include "core/printer_routes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "support/test_support.h"

namespace vk {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string before the change, because setenv and unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// A stand-in for CUPS' lp: it keeps its arguments and the job it was given.
class StandInLp : public ::testing::Test {
protected:
    // The script appends, so a second run adds a line to args and its bytes to job without wiping
    // the first. Its last line prints a request id, which must not turn up among the job's bytes.
    StandInLp() {
        mkdir(bin.file("bin").c_str(), 0755);
        test::write_file(bin.file("bin/lp"), "#!/bin/sh\necho \"$@\" >> " + bin.file("args") + "\ncat >> " +
                                                 bin.file("job") + "\necho 'request id is office-1 (1 file(s))'\n");
        chmod(bin.file("bin/lp").c_str(), 0755);
    }
    std::string args() { return test::read_file(bin.file("args")); }
    std::string job() { return test::read_file(bin.file("job")); }
    static bool lp0_writable() { return access("/dev/lp0", W_OK) == 0; }

    // Must stay above path, whose initializer uses it. Destruction runs the other way round, so
    // PATH is restored before the directory goes.
    test::TempDir bin;
    // The system directories stay on the path because the script calls cat.
    ScopedEnv path{"PATH", bin.file("bin") + ":/usr/bin:/bin"};
};

TEST_F(StandInLp, WithoutASettingPrintingGoesToLpWhenThereIsNoParallelPort) {
    if (lp0_writable()) GTEST_SKIP() << "this machine has a writable /dev/lp0, which comes first";
    ScopedEnv unset("VELKAN_PRINTER", std::nullopt);
    std::unique_ptr<PrinterPort> port = printer_from_environment();
    auto* lp = dynamic_cast<CommandPrinter*>(port.get());
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(lp->command(), "lp -o raw");
    EXPECT_TRUE(lp->ready());
    EXPECT_TRUE(lp->write("page one\r\n"));
    EXPECT_TRUE(lp->write("\f"));
    EXPECT_TRUE(lp->end_job());
    EXPECT_EQ(job(), "page one\r\n\f") << "one job, every byte, nothing of lp's own output";
    // A single line of arguments for two writes shows that the command was started once.
    EXPECT_EQ(args(), "-o raw\n");
    EXPECT_TRUE(lp->write("second"));
    port.reset();  // the end of the run ends its job
    EXPECT_EQ(job(), "page one\r\n\fsecond");
    EXPECT_EQ(args(), "-o raw\n-o raw\n");
}

TEST_F(StandInLp, TheSettingNamesADeviceOrACommand) {
    struct Row {
        const char* setting;
        const char* command;  // nullptr: a device
        const char* device;
    };
    for (Row r : {Row{"|lp -d office -o raw", "lp -d office -o raw", nullptr}, Row{"/dev/usb/lp1", nullptr, "/dev/usb/lp1"},
                  Row{"|cat > /dev/null", "cat > /dev/null", nullptr}}) {
        // Lives for one round of the loop, so each row starts from the outer environment.
        ScopedEnv printer("VELKAN_PRINTER", std::string(r.setting));
        std::unique_ptr<PrinterPort> port = printer_from_environment();
        // A leading bar marks a command, and command() gives it without the bar; a setting without
        // one is taken as a device path.
        if (r.command) {
            auto* c = dynamic_cast<CommandPrinter*>(port.get());
            ASSERT_NE(c, nullptr) << r.setting;
            EXPECT_EQ(c->command(), r.command);
        } else {
            auto* d = dynamic_cast<DevicePrinter*>(port.get());
            ASSERT_NE(d, nullptr) << r.setting;
            EXPECT_EQ(d->path(), r.device);
        }
    }
    ScopedEnv printer("VELKAN_PRINTER", std::string("|lp -d office -o raw"));
    std::unique_ptr<PrinterPort> port = printer_from_environment();
    EXPECT_TRUE(port->write("to the office"));
    EXPECT_TRUE(port->end_job());
    EXPECT_EQ(args(), "-d office -o raw\n");
    EXPECT_EQ(job(), "to the office");
}

TEST_F(StandInLp, WithoutLpOrAPortThePrinterIsNotReady) {
    if (lp0_writable()) GTEST_SKIP() << "this machine has a writable /dev/lp0";
    ScopedEnv unset("VELKAN_PRINTER", std::nullopt);
    // Hides the fixture's PATH with a directory that does not exist, so no lp can be found. It is
    // destroyed first, which puts the fixture's value back before path restores the original.
    ScopedEnv no_lp("PATH", bin.file("nothing-here"));
    std::unique_ptr<PrinterPort> port = printer_from_environment();
    auto* d = dynamic_cast<DevicePrinter*>(port.get());
    ASSERT_NE(d, nullptr);
    // With neither a setting nor lp, the parallel port is the fallback, and ready() then reports
    // that it cannot be used.
    EXPECT_EQ(d->path(), "/dev/lp0");
    EXPECT_FALSE(port->ready());
}

TEST_F(StandInLp, ACommandThatCannotBeFoundIsNotReadyAndOneThatFailsSaysSo) {
    EXPECT_FALSE(CommandPrinter("no-such-printer-command -x").ready());
    EXPECT_FALSE(CommandPrinter("").ready());
    EXPECT_TRUE(CommandPrinter(bin.file("bin/lp")).ready()) << "a path";
    EXPECT_FALSE(CommandPrinter(bin.file("args")).ready()) << "not a program";
    // A command that goes without reading: the write fails rather than
    // ending the program on the broken pipe, and the next one starts again.
    CommandPrinter gone("exit 3");
    // 1 MiB is more than a pipe normally buffers, so the write must run into the closed end; a few
    // bytes could sit in the buffer and seem to succeed.
    std::string big(1 << 20, 'x');
    EXPECT_FALSE(gone.write(big));
    EXPECT_FALSE(gone.write(big));
    CommandPrinter refuses("cat > /dev/null; exit 1");
    // The command reads all its input, so the write succeeds; its exit status 1 is known only when
    // the job ends.
    EXPECT_TRUE(refuses.write("x"));
    EXPECT_FALSE(refuses.end_job());
}

}  // namespace
}  // namespace vk
