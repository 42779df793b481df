// Locks between programs on one table: the operating system's byte-range
// locks of open file descriptions (F_OFD_SETLK), which belong to the open
// file, not the process, so closing another descriptor of the same file
// drops nothing, and which go when the file is closed or the program dies.
//
// Every lock lies far past any data a file can hold, so a lock never stops
// a read or write, and programs that know nothing of them read the files:
//
//   kOpenMode          read lock: open shared; write lock: open exclusive
//   kUpdate            write lock while the file's header, count or pages
//                      change; a read lock while they are read afresh
//   kRecords + n       record n locked (RLOCK); FLOCK holds the whole span
//                      kRecords .. kRecords + kRecordSpan
//   kHolders + n * kPidSpan + pid
//                      who holds record n, for a record locked with its
//                      holder named (the workbench's program being edited)
//
// Locks another program holds are never waited for, except the short
// update lock, which is waited for at most kUpdateWait.
#pragma once

#include <chrono>
#include <cstdint>
#include <set>

namespace vk::lock {

inline constexpr uint64_t kOpenMode = uint64_t{1} << 62;
inline constexpr uint64_t kUpdate = kOpenMode + 1;
inline constexpr uint64_t kRecords = kOpenMode + 2;
inline constexpr uint64_t kRecordSpan = uint64_t{1} << 32;
inline constexpr uint64_t kHolders = kOpenMode + (uint64_t{1} << 40);
inline constexpr uint64_t kPidSpan = uint64_t{1} << 22;  // above the largest process id
inline constexpr std::chrono::milliseconds kUpdateWait{10000};

enum class Kind : short { Read, Write };

// One attempt, no waiting; false (errno EAGAIN) when another open file
// holds a lock in the way, or with errno set when locks cannot be taken.
bool take(int fd, Kind kind, uint64_t start, uint64_t length = 1);
void release(int fd, uint64_t start, uint64_t length = 1);
// Tries again until `limit` has passed; false with errno EAGAIN then.
bool wait_for(int fd, Kind kind, uint64_t start, uint64_t length, std::chrono::milliseconds limit);

// The open lock of a table, memo or index file; false (errno EWOULDBLOCK)
// when another program's open stops it: an exclusive open of a file open
// anywhere else, or any open of a file held exclusively.
bool take_open(int fd, bool shared);

// The update lock, held for a scope; a failure to get it in time throws
// DataError (Open, net_error set) naming `path`. A second one on the same
// file would end with the first: owners count their own nesting.
class Update {
public:
    Update(int fd, Kind kind, const char* path);
    ~Update();
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

private:
    int fd_;
};

// The record and file locks one program holds on a shared table. Another
// program's lock is never waited for: a request it stops answers false.
class RecordLocks {
public:
    explicit RecordLocks(int fd = -1) : fd_(fd) {}
    void set_descriptor(int fd) { fd_ = fd; }

    // Locks record n beside those held; true when held (already or now).
    // With `named`, the process id is locked beside it, for holder().
    bool lock_record(uint32_t n, bool named = false);
    // The whole table: every record, those not yet appended too.
    bool lock_file();
    void unlock_record(uint32_t n);
    void unlock_all();

    bool holds(uint32_t n) const { return file_locked_ || records_.count(n) > 0; }
    bool holds_file() const { return file_locked_; }
    const std::set<uint32_t>& records() const { return records_; }

private:
    int fd_;
    bool file_locked_ = false;
    std::set<uint32_t> records_;
    std::set<uint32_t> named_;
};

// The process that holds record n locked with its name given; 0 when the
// record is free or its holder gave no name.
long holder(int fd, uint32_t n);

}  // namespace vk::lock
