/*
 * Carries printed text to a port or a file and tracks where the print head stands. say_at turns a
 * position into line ends and blanks for write_text, which adds the margin, counts rows and
 * columns and hands the result to print. print asks the error handler after each failed write.
 * set_file and eject put the head back at the top.
 */
#include "core/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "formats/binio.h"
#include "formats/textfile.h"
#include "core/errors.h"
#include "core/printer_routes.h"
#include "core/runtime.h"

namespace vk {

bool lp_status_ready(int status) {
    // LP_PBUSY and LP_PERRORP are active low: set means not busy, no error.
    return (status & LP_PSELECD) && (status & LP_PBUSY) && (status & LP_PERRORP) && !(status & LP_POUTPA);
}

bool DevicePrinter::ready() {
    int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int status = 0;
    bool ok = ioctl(fd, LPGETSTATUS, &status) == 0 && lp_status_ready(status);
    close(fd);
    return ok;
}

bool DevicePrinter::write(std::string_view bytes) {
    // The device is opened anew for each write, so O_APPEND keeps a path that is a regular file
    // growing instead of being overwritten from its start.
    int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = bin::write_all(fd, bytes);
    close(fd);
    return ok;
}

bool ScriptedPrinter::write(std::string_view bytes) {
    ++attempts;
    if (failures_left > 0) {
        --failures_left;
        return false;
    }
    printed.append(bytes);
    return true;
}

Printer::Printer(Runtime& rt) : rt_(rt), port_(printer_from_environment()) {}

Printer::~Printer() = default;

bool Printer::set_file(std::string_view host_path) {
    port_->end_job();  // output leaves the device: what it has is a whole job
    // Emptied before the checks below, so that either failing return leaves output going to the
    // port.
    file_ = bin::Fd();
    file_name_.clear();
    prow_ = pcol_ = 0;  // a new destination starts at its top
    line_start_ = true;
    if (host_path.empty()) return true;
    if (!may_write_through(std::string(host_path))) return false;
    file_ = bin::Fd(open(std::string(host_path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file_.ok()) return false;
    file_name_ = std::string(host_path);
    return true;
}

bool Printer::write_once(std::string_view bytes) {
    if (!file_.ok()) return port_->write(bytes);
    return bin::write_all(file_.get(), bytes);
}

void Printer::print(std::string_view bytes) {
    if (bytes.empty()) return;
    while (!write_once(bytes)) {
        Value again = raise_error(rt_, RunError{kPrintError, "printer error", "", {}});
        if (!(again.is_logical() && again.logical())) return;
    }
}

void Printer::eject() {
    // Sent past write_text, which would count the form feed as a column and could put the margin
    // before it.
    print("\f");
    prow_ = pcol_ = 0;
    line_start_ = true;
}

void Printer::set_margin(int columns) { margin_ = std::max(0, columns); }

void Printer::say_at(int row, int col, std::string_view text) {
    if (row < prow_) eject();  // above the head: a new page
    std::string move;
    for (int r = prow_; r < row; ++r) move += "\r\n";
    // With the head at row 2, column 10, a move to 4, 5 gives two line ends and five blanks; to 2,
    // 14 four blanks; to 2, 5 a carriage return and five blanks.
    int at = row > prow_ ? 0 : pcol_;  // the head's column once on the row
    if (col < at) {
        move += '\r';
        at = 0;
    }
    move.append(static_cast<std::size_t>(col - at), ' ');
    write_text(move + std::string(text));
}

void Printer::write_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + static_cast<std::size_t>(margin_));
    for (char c : text) {
        if (c == '\n') {
            ++prow_;
            pcol_ = 0;
            line_start_ = true;
        } else if (c == '\r') {
            pcol_ = 0;
            line_start_ = true;
        } else {
            // The margin waits for a character to print, so empty lines get none. With margin 4,
            // "ab" on a new line goes out as four blanks and "ab" but leaves pcol_ at 2.
            if (line_start_) out.append(static_cast<std::size_t>(margin_), ' ');
            line_start_ = false;
            ++pcol_;
        }
        out += c;
    }
    print(out);
}

}  // namespace vk
