#include "core/file_handles.h"

#include <unistd.h>

#include <cerrno>

namespace vk {

namespace {

// The DOS error code FERROR() gives for an errno.
int dos_code(int e) {
    switch (e) {
        case 0: return 0;
        case ENOENT: return 2;
        case ENOTDIR: return 3;
        case EMFILE: case ENFILE: return 4;
        case EACCES: case EPERM: case EROFS: case EISDIR: return 5;
        case EBADF: return 6;
        case ENOSPC: return 29;
        default: return 31;
    }
}

constexpr int kInvalidHandle = 6;

}  // namespace

FileHandles::~FileHandles() {
    for (int fd : open_) ::close(fd);
}

bool FileHandles::adopt(int fd) {
    if (fd < 0) {
        failed_with(errno);
        return false;
    }
    open_.insert(fd);
    error_ = 0;
    return true;
}

bool FileHandles::ours(int fd) {
    if (open_.count(fd)) return true;
    error_ = kInvalidHandle;
    return false;
}

bool FileHandles::close(int fd) {
    if (!ours(fd)) return false;
    open_.erase(fd);
    if (::close(fd) != 0) {
        failed_with(errno);
        return false;
    }
    error_ = 0;
    return true;
}

void FileHandles::failed_with(int errno_value) { error_ = dos_code(errno_value); }

}  // namespace vk
