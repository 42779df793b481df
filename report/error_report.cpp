#include "report/error_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/binio.h"
#include "formats/dospath.h"
#include "formats/textfile.h"
#include "core/runtime.h"
#include "tables/xbase_data.h"
#include "tables/workarea.h"

namespace vk {

namespace {

constexpr char kEof = '\x1a';

// The report's own reads and writes must not change what DOSERROR() and
// NETERR() say about the operation that failed.
class KeepFileStatus {
public:
    KeepFileStatus() : dos_(rt().areas().dos_error()), net_(rt().areas().net_error()) {}
    ~KeepFileStatus() { rt().areas().set_file_status(dos_, net_); }
    KeepFileStatus(const KeepFileStatus&) = delete;
    KeepFileStatus& operator=(const KeepFileStatus&) = delete;

private:
    int dos_;
    bool net_;
};

// The report on disk, found without regard to case in the current directory.
std::string report_path() { return dos::host_path(kReportFile); }

// Writes the entry over the final byte 26 (or after the last byte when the
// file has none) and ends the file with a byte 26 again.
void append_in_place(const std::string& path, std::string_view entry) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    off_t end = ::lseek(fd, 0, SEEK_END);
    char last = 0;
    if (end > 0 && ::pread(fd, &last, 1, end - 1) == 1 && last == kEof) --end;
    if (::lseek(fd, end, SEEK_SET) == end) {
        std::string bytes(entry);
        bytes += kEof;
        if (bin::write_all(fd, bytes)) ::fsync(fd);
    }
    ::close(fd);
}

}  // namespace

std::string report_entry_text(const ReportEntry& e) {
    const std::string crlf = "\r\n";
    return e.when + crlf + "Procedure " + e.procedure + crlf + "Line number " + e.line + crlf + e.info + crlf +
           "Available memory at error " + e.memory + "K" + "  DBF= " + e.alias + crlf + crlf;
}

bool report_is_link() {
    struct stat st;
    return ::lstat(report_path().c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

void ensure_report_exists() {
    KeepFileStatus keep;
    struct stat st;
    if (::lstat(report_path().c_str(), &st) != 0) MEMOWRIT(kReportFile, "");
}

bool append_report_entry(std::string_view entry) {
    KeepFileStatus keep;
    std::string path = report_path();
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        MEMOWRIT(kReportFile, entry);
        return true;
    }
    if (S_ISLNK(st.st_mode)) return false;
    if (st.st_size <= static_cast<off_t>(kMemoReadLimit)) {
        std::string text = MEMOREAD(kReportFile);
        // A report that could not be read is not replaced by the entry alone.
        if (rt().areas().dos_error() == 0) {
            MEMOWRIT(kReportFile, text + std::string(entry));
            return true;
        }
    }
    append_in_place(path, entry);
    return true;
}

}  // namespace vk
