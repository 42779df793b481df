// Where printed output goes on a Linux machine: a device (a parallel port
// such as /dev/lp0) or a command that takes the print job on its standard
// input, such as CUPS' lp.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/printer.h"

namespace vk {

// A printer command run by /bin/sh: started by the first write of a job,
// it gets every byte of the job on its standard input and sees the job's
// end when the input closes. Its own output is dropped, so that it cannot
// write over the screen.
class CommandPrinter : public PrinterPort {
public:
    explicit CommandPrinter(std::string command) : command_(std::move(command)) {}
    ~CommandPrinter() override;
    // Ready when the command's program can be found.
    bool ready() override;
    bool write(std::string_view bytes) override;
    bool end_job() override;
    const std::string& command() const { return command_; }

private:
    bool start();
    std::string command_;
    int input_ = -1;  // the command's standard input while a job is open
    pid_t child_ = -1;
};

// The printer that VELKAN_PRINTER names: a device path, or "|command".
// Without it: /dev/lp0 when it exists and can be written, else "lp -o raw"
// when lp is installed, else /dev/lp0, which is then not ready.
std::unique_ptr<PrinterPort> printer_from_environment();

// True when a command's first word names a program that can be run: a
// path, or a name found on PATH.
bool command_found(std::string_view command);

}  // namespace vk
