// The work areas: the open tables with their memo and index files, the
// current area, and the outcome of the last file operation (DOSERROR(),
// NETERR()).
#pragma once

#include <string>

namespace vk {

class Runtime;

class WorkAreas {
public:
    explicit WorkAreas(Runtime& rt) : rt_(rt) {}
    WorkAreas(const WorkAreas&) = delete;
    WorkAreas& operator=(const WorkAreas&) = delete;

    // DOSERROR(): the DOS error number of the last failed file operation;
    // NETERR(): whether the last open failed because another program has
    // the file.
    int dos_error() const { return dos_error_; }
    bool net_error() const { return net_error_; }
    void set_file_status(int dos_error, bool net_error) {
        dos_error_ = dos_error;
        net_error_ = net_error;
    }

private:
    Runtime& rt_;
    int dos_error_ = 0;
    bool net_error_ = false;
};

}  // namespace vk
