/*
 * Prints to a file or a printer port and keeps track of where the head stands. say_at, write_text
 * and eject all go through print, which offers a failed write to the error handler and may repeat
 * it; write_once picks the file when one is open and the port otherwise. prow_ and pcol_ are
 * counted from what was sent, not asked of the device.
 */
#include "runtime/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "formats/binio.h"
#include "runtime/errors.h"
#include "runtime/runtime.h"

namespace vk {

// LP_POUTPA is the opposite case: set means out of paper. Selected, not busy and no error together
// are ready; the same three bits with LP_POUTPA are not.
bool lp_status_ready(int status) {
    // LP_PBUSY and LP_PERRORP are active low: set means not busy, no error.
    return (status & LP_PSELECD) && (status & LP_PBUSY) && (status & LP_PERRORP) && !(status & LP_POUTPA);
}

DevicePrinter::DevicePrinter() {
    const char* env = std::getenv("VELKAN_PRINTER");
    path_ = env && *env ? env : "/dev/lp0";
}

bool DevicePrinter::ready() {
    // Non-blocking, so that asking does not wait for the device. A path that is no line printer
    // fails the ioctl and counts as not ready.
    int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int status = 0;
    bool ok = ioctl(fd, LPGETSTATUS, &status) == 0 && lp_status_ready(status);
    close(fd);
    return ok;
}

bool DevicePrinter::write(std::string_view bytes) {
    // Without O_CREAT a missing path is a failure, not a new file. As the path is opened anew for
    // each write, O_APPEND keeps earlier output when it names an ordinary file.
    int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = bin::write_all(fd, bytes);
    close(fd);
    return ok;
}

bool ScriptedPrinter::write(std::string_view bytes) {
    ++attempts;
    // With failures_left at 2, two calls fail and the third prints; attempts counts all three.
    if (failures_left > 0) {
        --failures_left;
        return false;
    }
    printed.append(bytes);
    return true;
}

Printer::Printer(Runtime& rt) : rt_(rt), port_(std::make_unique<DevicePrinter>()) {}

Printer::~Printer() = default;

bool Printer::set_file(std::string_view host_path) {
    file_ = bin::Fd();
    file_name_.clear();
    prow_ = pcol_ = 0;  // a new destination starts at its top
    // An empty path sends output back to the port.
    if (host_path.empty()) return true;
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
    // A logical true from the error handler sends the whole text again; any other answer gives it
    // up.
    while (!write_once(bytes)) {
        Value again = raise_error(rt_, RunError{kPrintError, "printer error", "", {}});
        if (!(again.is_logical() && again.logical())) return;
    }
}

void Printer::eject() {
    print("\f");
    prow_ = pcol_ = 0;
}

// Moves forward only, as paper does: a smaller row means a form feed first. From row 2, column 5,
// a text for row 4, column 3 gets two line ends and three spaces; for row 2, column 3, it gets a
// carriage return and three spaces, and prints over the same line.
void Printer::say_at(int row, int col, std::string_view text) {
    std::string move;
    if (row < prow_) {
        move += '\f';
        prow_ = pcol_ = 0;
    }
    while (prow_ < row) {
        move += "\r\n";
        ++prow_;
        pcol_ = 0;
    }
    if (col < pcol_) {
        move += '\r';
        pcol_ = 0;
    }
    // The limit of 0 matters for a negative col, which would otherwise turn into a huge count.
    move.append(static_cast<std::size_t>(std::max(0, col - pcol_)), ' ');
    pcol_ = std::max(pcol_, col);
    print(move + std::string(text));
    pcol_ += static_cast<int>(text.size());
}

void Printer::write_text(std::string_view text) {
    print(text);
    for (char c : text) {
        if (c == '\n') {
            ++prow_;
            pcol_ = 0;
        } else if (c == '\r') {
            pcol_ = 0;
        } else {
            ++pcol_;
        }
    }
}

}  // namespace vk
