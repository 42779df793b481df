/*
 * Translates errno values into DOS error numbers and builds the DataError that carries number,
 * path and message.
 */
#include "formats/data_error.h"

#include <cerrno>
#include <cstring>

namespace vk {

int dos_error_of(int e) {
    switch (e) {
        case 0: return 0;
        case ENOENT: return 2;
        case ENOTDIR: return 3;
        case EMFILE:
        case ENFILE: return 4;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return 5;
        case EWOULDBLOCK: return 32;
        case ENOSPC:
        case EIO: return 29;
        // An errno not listed above becomes the general failure.
        default: return 31;
    }
}

DataError write_failure(const std::string& path, int e) {
    return DataError(DataError::Kind::Write, path, "write error: " + path + ": " + std::strerror(e), dos_error_of(e));
}

DataError open_failure(const std::string& path, int e) {
    // A held lock is the one open failure that sets net_error, and it has its own wording in place
    // of strerror's.
    bool locked = e == EWOULDBLOCK;
    std::string why = locked ? "in use by another program" : std::strerror(e);
    return DataError(DataError::Kind::Open, path, "open error: " + path + ": " + why, dos_error_of(e), locked);
}

}  // namespace vk
