#include "formats/binio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "formats/locks.h"

namespace vk::bin {

void Fd::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool Fd::sync() const { return fd_ < 0 || fsync(fd_) == 0; }

bool Fd::close() {
    if (fd_ < 0) return true;
    // The member is emptied before the close, so the destructor cannot close the same number again
    // when it may already belong to another file.
    int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
}

bool read_at(int fd, void* buf, std::size_t n, uint64_t offset) {
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        ssize_t r = pread(fd, p, n, static_cast<off_t>(offset));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) {
            errno = 0;
            return false;
        }
        // All three move on together after a short read: with 100 bytes wanted and 60 read, 40
        // remain, to be read at offset + 60.
        p += r;
        n -= static_cast<std::size_t>(r);
        offset += static_cast<uint64_t>(r);
    }
    return true;
}

bool write_at(int fd, const void* buf, std::size_t n, uint64_t offset) {
    auto* p = static_cast<const char*>(buf);
    while (n > 0) {
        ssize_t r = pwrite(fd, p, n, static_cast<off_t>(offset));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += r;
        n -= static_cast<std::size_t>(r);
        offset += static_cast<uint64_t>(r);
    }
    return true;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t r = ::write(fd, bytes.data(), bytes.size());
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) {  // nothing taken and no reason given: do not spin
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(r));
    }
    return true;
}

std::string read_all(int fd) {
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return out;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

uint64_t file_size(int fd) {
    struct stat st;
    // A result of 0 can mean an empty file or a failed fstat.
    return fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

namespace {
// The descriptor when it is of a regular file; else closed, -1 and errno.
int regular_or_close(int fd) {
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    // A directory can be opened for reading, so the kind is checked on the open descriptor.
    // Devices and pipes are reported as EISDIR too.
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

int lock_or_close(int fd, bool shared) {
    fd = regular_or_close(fd);
    if (fd < 0) return -1;
    if (!lock::take_open(fd, shared)) {
        int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

// Whether the path still names the open file: a PACK elsewhere may have
// put a new file in its place while this one waited for the lock.
bool still_named(int fd, const std::string& path) {
    struct stat open_st, named;
    return fstat(fd, &open_st) == 0 && stat(path.c_str(), &named) == 0 && open_st.st_dev == named.st_dev &&
           open_st.st_ino == named.st_ino;
}
}  // namespace

int open_locked(const std::string& path, bool& read_only, bool shared) {
    for (int tries = 0;; ++tries) {
        read_only = false;
        int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            read_only = fd >= 0;
        }
        // A file open only for reading can carry only a read lock: it keeps
        // writers out, which is all an open that cannot write needs.
        fd = lock_or_close(fd, shared || read_only);
        if (fd < 0 || tries == 3 || still_named(fd, path)) return fd;
        close(fd);
    }
}

int open_unlocked_for_reading(const std::string& path) {
    return regular_or_close(open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

int create_locked(const std::string& path) {
    // Truncated only once the lock is held, so another program's open file
    // is never cut under it.
    int fd = lock_or_close(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666), false);
    if (fd >= 0 && ftruncate(fd, 0) != 0) {
        int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

}  // namespace vk::bin
