// The files a program opened with FOPEN or FCREATE: the handles it may read,
// write and close, and the error code of the last low-level file operation.
// The run time owns them, so a program's files are closed when it ends.
#pragma once

#include <set>

namespace vk {

class FileHandles {
public:
    FileHandles() = default;
    ~FileHandles();
    FileHandles(const FileHandles&) = delete;
    FileHandles& operator=(const FileHandles&) = delete;

    // Takes a descriptor open() gave as the program's own; false for a
    // failed open (-1), whose errno becomes the error code.
    bool adopt(int fd);
    // Whether the handle is one the program opened; "invalid handle" if not.
    bool ours(int fd);
    // Closes one of the program's handles.
    bool close(int fd);

    // FERROR(): the DOS error code of the last operation, 0 when it went well.
    int error() const { return error_; }
    void succeeded() { error_ = 0; }
    void failed_with(int errno_value);  // the errno of the call that failed

private:
    std::set<int> open_;
    int error_ = 0;
};

}  // namespace vk
