// The printer: whether it is ready (ISPRINTER) and where printed output
// goes, the printer device or the file named by SET PRINTER TO. A write
// that fails asks the PRINT_ERRO handler whether to try again.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "formats/binio.h"

namespace vk {

class Runtime;

// The device behind the printer.
class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    virtual bool ready() = 0;
    // False when the bytes could not be written.
    virtual bool write(std::string_view bytes) = 0;
    // The job so far is whole: a printer command sees the end of its
    // input. False when the job did not go through.
    virtual bool end_job() { return true; }
};

// A parallel-port status byte as the Linux lp driver gives it: ready when
// the printer is selected, not busy, without error and not out of paper.
bool lp_status_ready(int status);

// A printer device such as /dev/lp0. A device that is missing or gives no
// status is not ready.
class DevicePrinter : public PrinterPort {
public:
    explicit DevicePrinter(std::string path) : path_(std::move(path)) {}
    bool ready() override;
    bool write(std::string_view bytes) override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A printer for tests: its readiness is set, writes can be made to fail.
class ScriptedPrinter : public PrinterPort {
public:
    bool is_ready = true;
    int failures_left = 0;   // this many writes fail before they work again
    int attempts = 0;
    std::string printed;

    bool ready() override { return is_ready; }
    bool write(std::string_view bytes) override;
};

class Printer {
public:
    explicit Printer(Runtime& rt);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    void set_port(std::unique_ptr<PrinterPort> port) { port_ = std::move(port); }
    PrinterPort& port() { return *port_; }

    // ISPRINTER(): the device's own status, wherever output goes.
    bool ready() { return port_->ready(); }

    // SET PRINTER TO name: output goes to that file, made empty; "" sends
    // it to the device again. Either way the head starts at the top. False when the file cannot be created (the
    // output then goes to the device).
    bool set_file(std::string_view host_path);
    const std::string& file() const { return file_name_; }

    // Sends bytes on; a failed write is retried while PRINT_ERRO answers
    // true, and dropped when it answers false.
    void print(std::string_view bytes);

    // @ row, col SAY with the device set to PRINT: new lines (a form feed
    // when the row lies above the head) and blanks move the head there.
    void say_at(int row, int col, std::string_view text);
    // Text at the head, as ? and ?? print it ("\r\n" starts a new line).
    void write_text(std::string_view text);
    // SET MARGIN TO n: every printed line starts n blanks in. The head's
    // row and column (PROW, PCOL) do not count the margin.
    void set_margin(int columns);
    int margin() const { return margin_; }
    void eject();  // EJECT: form feed, head to the top
    int prow() const { return prow_; }
    int pcol() const { return pcol_; }
    void set_head(int row, int col) { prow_ = row; pcol_ = col; }  // SETPRC

private:
    bool write_once(std::string_view bytes);
    Runtime& rt_;
    std::unique_ptr<PrinterPort> port_;
    std::string file_name_;
    bin::Fd file_;  // SET PRINTER TO a file: open while output goes there
    int prow_ = 0, pcol_ = 0;
    int margin_ = 0;
    bool line_start_ = true;  // nothing printed on the head's line yet: the margin comes first
};

}  // namespace vk
