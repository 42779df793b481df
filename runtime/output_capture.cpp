/*
 * Collects the bytes of a frame so that the caller can take them as one string. The constructor
 * picks a memory file or a pipe once, and the other methods follow that choice. In file mode the
 * writer's shared offset tells how much is new. In pipe mode a thread and take() both move bytes
 * into pending_ under the mutex, and a second pipe tells the thread to stop.
 */
#include "runtime/output_capture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace vk {

namespace {

// The memory file is emptied once this much has been taken, rather than
// after every frame, which would give a page back and take it again.
constexpr long kFileTakenLimit = 1 << 20;

bool file_size_limited() {
    rlimit l{};
    return getrlimit(RLIMIT_FSIZE, &l) == 0 && l.rlim_cur != RLIM_INFINITY;
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

OutputCapture::OutputCapture() {
    if (!file_size_limited()) {
        file_ = memfd_create("velkan-output", MFD_CLOEXEC);
        if (file_ < 0) throw std::runtime_error("cannot make the terminal's output file");
        return;
    }
    int data[2], stop[2];
    if (pipe2(data, O_CLOEXEC) != 0) throw std::runtime_error("cannot make the terminal's output pipe");
    if (pipe2(stop, O_CLOEXEC) != 0) {
        close(data[0]), close(data[1]);
        throw std::runtime_error("cannot make the terminal's output pipe");
    }
    pipe_read_ = data[0], pipe_write_ = data[1];
    stop_read_ = stop[0], stop_write_ = stop[1];
    // read_pipe loops until the pipe is empty while mutex_ is held. A blocking read would hang
    // there and keep take() waiting.
    fcntl(pipe_read_, F_SETFL, fcntl(pipe_read_, F_GETFL) | O_NONBLOCK);
    // Signals stay with the main thread, whose handlers expect them there.
    sigset_t all, was;
    sigfillset(&all);
    // A new thread inherits the signal mask of its creator, so everything is blocked just before
    // it starts and the old mask is restored right after.
    pthread_sigmask(SIG_SETMASK, &all, &was);
    drainer_ = std::thread([this] { drain(); });
    pthread_sigmask(SIG_SETMASK, &was, nullptr);
}

OutputCapture::~OutputCapture() {
    // The thread must have ended before the descriptors it polls are closed. In file mode no
    // thread was started, so there is nothing to join.
    if (drainer_.joinable()) {
        char b = 0;
        while (write(stop_write_, &b, 1) < 0 && errno == EINTR) {}
        drainer_.join();
    }
    close_fd(file_);
    close_fd(pipe_read_), close_fd(pipe_write_);
    close_fd(stop_read_), close_fd(stop_write_);
}

// A duplicate shares its file offset with the original, which is what lets take_from_file see how
// far the writer has got.
int OutputCapture::writer() const { return fcntl(piped() ? pipe_write_ : file_, F_DUPFD_CLOEXEC, 0); }

std::string OutputCapture::take() {
    if (!piped()) return take_from_file();
    std::lock_guard lock(mutex_);
    // Bytes may have arrived that the thread has not fetched yet, so the pipe is read here too
    // before pending_ is handed over.
    read_pipe();
    std::string out;
    out.swap(pending_);
    return out;
}

std::string OutputCapture::take_from_file() {
    off_t end = lseek(file_, 0, SEEK_CUR);  // the writer's offset, which it shares
    if (end <= file_read_) return {};
    std::string out(static_cast<std::size_t>(end - file_read_), '\0');
    // With 100 bytes written and 60 taken, this reads 40 from position 60. pread leaves the shared
    // offset alone, where a plain read would move the writer's position.
    ssize_t n = pread(file_, out.data(), out.size(), file_read_);
    if (n <= 0) return {};
    out.resize(static_cast<std::size_t>(n));
    file_read_ += n;
    if (file_read_ >= kFileTakenLimit && ftruncate(file_, 0) == 0) {
        // Truncating does not move the offset. Without this seek the next write would land at the
        // old position, with a gap of zero bytes before it.
        lseek(file_, 0, SEEK_SET);
        file_read_ = 0;
    }
    return out;
}

void OutputCapture::read_pipe() {
    char buf[16384];
    for (;;) {
        ssize_t n = read(pipe_read_, buf, sizeof buf);
        if (n > 0) {
            pending_.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return;  // empty (EAGAIN), or no writer left
    }
}

void OutputCapture::drain() {
    pollfd fds[2] = {{pipe_read_, POLLIN, 0}, {stop_read_, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Any event on the stop pipe ends the loop, whatever the data pipe still holds.
        if (fds[1].revents != 0) return;
        if (fds[0].revents & (POLLERR | POLLNVAL)) return;
        std::lock_guard lock(mutex_);
        read_pipe();
    }
}

}  // namespace vk
