#include "core/alternate.h"

#include <fcntl.h>
#include <unistd.h>

#include "formats/textfile.h"

namespace vk {

namespace {

// A text file written by a DOS program may end in ^Z; text added after it
// would be hidden from readers that stop there.
void drop_final_eof_mark(int fd) {
    off_t end = lseek(fd, 0, SEEK_END);
    if (end <= 0) return;
    char last = 0;
    if (pread(fd, &last, 1, end - 1) == 1 && last == 0x1a && ftruncate(fd, end - 1) == 0) lseek(fd, 0, SEEK_END);
}

}  // namespace

bool AlternateFile::open(const std::string& host_path, bool additive) {
    close();
    if (!may_write_through(host_path)) return false;
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | (additive ? 0 : O_TRUNC);
    bin::Fd fd(::open(host_path.c_str(), flags, 0666));
    if (!fd.ok()) return false;
    if (additive) drop_final_eof_mark(fd.get());
    fd_ = std::move(fd);
    path_ = host_path;
    return true;
}

void AlternateFile::close() {
    fd_.close();
    path_.clear();
}

bool AlternateFile::write(std::string_view bytes) {
    if (!fd_.ok()) return false;
    return bin::write_all(fd_.get(), bytes);
}

}  // namespace vk
