#include "runtime/output_capture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace vk {
namespace {

// In a child process, so that the file-size limit stays there: 3 MiB
// written in frames of up to 200 KiB (bigger than a pipe holds) through
// the capture's descriptor come back whole and in order from take(); with
// a limit of 4 KiB the capture is a pipe, without one a memory file that
// is emptied on the way. The child's exit code says what went wrong.
int capture_in_child(bool limited) {
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit l{4096, 4096};
        if (limited && setrlimit(RLIMIT_FSIZE, &l) != 0) _exit(10);
        OutputCapture capture;
        if (capture.piped() != limited) _exit(11);
        int fd = capture.writer();
        std::string sent, got;
        for (int frame = 0; sent.size() < (3u << 20); ++frame) {
            std::string bytes((frame * 7919) % (200 << 10) + 1, static_cast<char>('a' + frame % 26));
            for (std::size_t off = 0; off < bytes.size();) {
                ssize_t n = write(fd, bytes.data() + off, bytes.size() - off);
                if (n <= 0) _exit(12);
                off += static_cast<std::size_t>(n);
            }
            sent += bytes;
            got += capture.take();
            if (got != sent) _exit(13);
        }
        close(fd);
        _exit(capture.take().empty() ? 0 : 14);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(OutputCapture, EveryFrameComesBackWholeWithAndWithoutAFileSizeLimit) {
    EXPECT_EQ(capture_in_child(true), 0);
    EXPECT_EQ(capture_in_child(false), 0);
}

}  // namespace
}  // namespace vk
