/*
 * Takes, waits for and drops byte-range locks on open files. One attempt is the base of the rest:
 * waiting repeats it until a deadline, the scoped update lock waits and lets go at its end, and
 * the record locks remember what they took, so that a held record is not asked for again. errno
 * carries the reason of a refusal upwards, EAGAIN meaning that another open file is in the way.
 */
#include "formats/locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "formats/data_error.h"

namespace vk::lock {

namespace {

struct flock range(short type, uint64_t start, uint64_t length) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;  // must be 0 for open file description locks
    return fl;
}

short type_of(Kind k) { return k == Kind::Read ? F_RDLCK : F_WRLCK; }

}  // namespace

bool take(int fd, Kind kind, uint64_t start, uint64_t length) {
    struct flock fl = range(type_of(kind), start, length);
    for (;;) {
        // A range this open file already holds changes to the kind now asked for, so a read
        // request over its own write lock gives the write lock up.
        if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        if (errno == EINTR) continue;
        // Systems may report a conflict either way; wait_for goes on trying only for EAGAIN.
        if (errno == EACCES) errno = EAGAIN;
        return false;
    }
}

void release(int fd, uint64_t start, uint64_t length) {
    struct flock fl = range(F_UNLCK, start, length);
    while (fcntl(fd, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
    }
}

bool wait_for(int fd, Kind kind, uint64_t start, uint64_t length, std::chrono::milliseconds limit) {
    // Update locks are held for a few writes: a short sleep, doubled up to
    // a few milliseconds, lets the holder finish without spinning.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::chrono::microseconds pause{50};
    for (;;) {
        if (take(fd, kind, start, length)) return true;
        if (errno != EAGAIN || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        // Doubling from 50 microseconds ends at 6.4 milliseconds, the first step not below five.
        if (pause < std::chrono::milliseconds(5)) pause *= 2;
    }
}

bool take_open(int fd, bool shared) {
    if (take(fd, shared ? Kind::Read : Kind::Write, kOpenMode)) return true;
    if (errno == EAGAIN) errno = EWOULDBLOCK;
    return false;
}

Update::Update(int fd, Kind kind, const char* path) : fd_(fd) {
    if (!wait_for(fd, kind, kUpdate, 1, kUpdateWait))
        throw DataError(DataError::Kind::Open, path, std::string("open error: ") + path + ": held by another program too long",
                        dos_error_of(EWOULDBLOCK), true);
}

Update::~Update() { release(fd_, kUpdate); }

bool RecordLocks::lock_record(uint32_t n, bool named) {
    if (file_locked_) return true;
    if (!records_.count(n)) {
        if (!take(fd_, Kind::Write, kRecords + n)) return false;
        records_.insert(n);
    }
    if (named && !named_.count(n)) {
        // The name is an extra: if it cannot be locked, the record still counts as held and
        // holder() finds no name. For record 5 and process 1234 the byte is kHolders + 5 *
        // kPidSpan + 1234.
        if (take(fd_, Kind::Write, kHolders + uint64_t{n} * kPidSpan + static_cast<uint64_t>(getpid()))) named_.insert(n);
    }
    return true;
}

bool RecordLocks::lock_file() {
    if (file_locked_) return true;
    // Taken over the records this program holds (its own locks merge), so a
    // refusal leaves them held.
    if (!take(fd_, Kind::Write, kRecords, kRecordSpan)) return false;
    for (uint32_t n : named_) release(fd_, kHolders + uint64_t{n} * kPidSpan + static_cast<uint64_t>(getpid()));
    records_.clear();
    named_.clear();
    file_locked_ = true;
    return true;
}

void RecordLocks::unlock_record(uint32_t n) {
    // Freeing one record would cut a hole in the file lock, so under it nothing is freed here.
    if (file_locked_ || !records_.erase(n)) return;
    release(fd_, kRecords + n);
    if (named_.erase(n)) release(fd_, kHolders + uint64_t{n} * kPidSpan + static_cast<uint64_t>(getpid()));
}

void RecordLocks::unlock_all() {
    if (fd_ < 0) return;
    if (file_locked_ || !records_.empty()) release(fd_, kRecords, kRecordSpan);
    for (uint32_t n : named_) release(fd_, kHolders + uint64_t{n} * kPidSpan + static_cast<uint64_t>(getpid()));
    records_.clear();
    named_.clear();
    file_locked_ = false;
}

long holder(int fd, uint32_t n) {
    struct flock fl = range(F_WRLCK, kHolders + uint64_t{n} * kPidSpan, kPidSpan);
    // Locks of this same open file never conflict with the probe, so only another's name is found;
    // its position less the record's base is the process id.
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return 0;
    return static_cast<long>(static_cast<uint64_t>(fl.l_start) - (kHolders + uint64_t{n} * kPidSpan));
}

}  // namespace vk::lock
