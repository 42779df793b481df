// Little-endian integers in file buffers, and whole reads and writes at an
// offset of a file descriptor.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace vk::bin {

inline uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline const unsigned char* uc(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
inline unsigned char* uc(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// An open file descriptor, closed when its owner goes; moves, never copies.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Flushes what was written to the disk; false with errno set.
    bool sync() const;
    // Closes now; false with errno set when the close reports an error (a
    // write that never reached the disk). Closed either way.
    bool close();

private:
    void reset();
    int fd_ = -1;
};

// pread/pwrite of the whole span, retrying short transfers; false on error
// (errno set) or, for reads, on an early end of file (errno 0).
bool read_at(int fd, void* buf, std::size_t n, uint64_t offset);
bool write_at(int fd, const void* buf, std::size_t n, uint64_t offset);
// Every byte written at the file's position, retrying short writes and
// writes a signal interrupted; false with errno set when a write fails.
// Every writer of whole texts (files, err.rep, the printer) goes through it.
bool write_all(int fd, std::string_view bytes);
// Everything up to the end of input (a pipe's writer closing it), retrying
// reads a signal interrupted; what was read before an error.
std::string read_all(int fd);
uint64_t file_size(int fd);

// Opens a file for reading and writing (reading only when it may not be
// written) under its open lock (formats/locks.h): exclusive, or shared with
// other programs that open it shared; -1 with errno set (EWOULDBLOCK when
// another program's open stops it).
int open_locked(const std::string& path, bool& read_only, bool shared = false);
// Opens a regular file to read only, without the lock: for a look at a
// table another program may hold. -1 with errno set.
int open_unlocked_for_reading(const std::string& path);
// Creates (or truncates) a file under the exclusive open lock; -1 with errno set.
int create_locked(const std::string& path);

}  // namespace vk::bin
