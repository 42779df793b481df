#include "formats/binio.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace vk {
namespace {

void on_alarm(int) {}

// A write into a full pipe blocks; a timer's signal, installed without
// SA_RESTART, cuts it short or, when nothing was taken yet, makes it fail
// with EINTR. The reader pauses longer than the timer between reads, so
// both happen: every byte must still arrive, in order.
TEST(WriteAllTest, WritesEveryByteThroughInterruptingSignals) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    struct sigaction sa = {}, old = {};
    sa.sa_handler = on_alarm;  // no SA_RESTART: blocked writes return early
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGALRM, &sa, &old), 0);
    itimerval every_ms{{0, 1000}, {0, 1000}}, off{};
    ASSERT_EQ(setitimer(ITIMER_REAL, &every_ms, nullptr), 0);

    std::string sent(1 << 18, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 251);
    std::string got;
    std::thread reader([&] {
        sigset_t alarm;  // the timer's signals go to the writing thread
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
        char buf[4096];
        for (;;) {
            ssize_t n = read(p[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
            usleep(3000);
        }
    });
    bool ok = bin::write_all(p[1], sent);
    close(p[1]);
    reader.join();
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &old, nullptr);
    close(p[0]);

    EXPECT_TRUE(ok);
    EXPECT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent);
}

TEST(WriteAllTest, AFailedWriteIsReportedWithItsReason) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    close(p[0]);  // no reader: the write fails with EPIPE
    struct sigaction ign = {}, old = {};
    ign.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ign, &old);
    errno = 0;
    EXPECT_FALSE(bin::write_all(p[1], "text"));
    EXPECT_EQ(errno, EPIPE);
    sigaction(SIGPIPE, &old, nullptr);
    close(p[1]);
}

}  // namespace
}  // namespace vk
