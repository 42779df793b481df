/*
 * Runs one program as a child of the editor: the source text is read whole from kSourceFd, the
 * program runs on the real terminal, and its outcome goes back as an encoded RunEnd on kReportFd.
 * ending_of is called inside the interactive body because its error box and key prompt need the
 * terminal; the report is sent once the terminal has been restored. The status in the report is
 * also the exit status.
 */
#include "app/editor_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "app/interactive.h"
#include "formats/binio.h"
#include "formats/dospath.h"
#include "lang/run.h"
#include "report/errdisp.h"
#include "core/keyboard.h"
#include "core/runtime.h"
#include "core/xbase.h"
#include "workbench/child_run.h"
#include "workbench/stored_programs.h"

namespace velkan {

namespace {

std::string read_source() {
    std::string text = vk::bin::read_all(kSourceFd);
    // Closed before the program runs, so nothing it starts inherits this descriptor; kReportFd
    // stays open through the run and needs close-on-exec instead.
    close(kSourceFd);
    return text;
}

void send_report(const RunEnd& end) {
    (void)vk::bin::write_all(kReportFd, encode_run_end(end));  // the editor says so when nothing came
    // Closing marks the end of the report for a reader that waits for end of file.
    close(kReportFd);
}

// The last row of the page, which every window size shows.
void wait_to_return() {
    vk::Runtime& r = vk::rt();
    vk::Screen& s = r.screen();
    const std::string prompt = "Press a key to return to the editor";
    s.clear_rect(vk::kRows - 1, 0, vk::kRows - 1, vk::kCols - 1, 0x70);
    s.say(vk::kRows - 1, (vk::kCols - static_cast<int>(prompt.size())) / 2, prompt, 0x70);
    // As KEYBOARD "" does in xBase, this empties the type-ahead, so that a key left over from the
    // program does not answer the prompt.
    r.keyboard().keyboard("");
    r.keyboard().inkey_wait();
}

// How the run ended, for the editor; a run-time error is shown in the
// error box first, as the workbench's handlers show theirs.
RunEnd ending_of(const vk::lang::RunResult& result) {
    RunEnd end;
    end.status = result.status;
    if (!result.errors.empty()) {
        // Only the first error gives the position; the others are counted, so three errors add "
        // (and 2 more)" to the message.
        const vk::lang::Diagnostic& first = result.errors.front();
        end.kind = RunEnd::Kind::Error;
        end.file = first.file;
        end.line = first.line;
        end.col = first.col;
        end.message = first.message;
        if (result.errors.size() > 1) end.message += " (and " + std::to_string(result.errors.size() - 1) + " more)";
        return end;
    }
    // Tested before result.error, so a cancelled run is reported as cancelled and shows no error
    // box.
    if (result.cancelled) {
        end.kind = RunEnd::Kind::Cancelled;
        end.file = result.file;
        end.line = result.line;
        end.message = "cancelled at line " + std::to_string(result.line);
        return end;
    }
    if (!result.error.empty()) {
        end.kind = RunEnd::Kind::Error;
        end.file = result.file;
        end.line = result.line;
        end.message = result.error;
        vk::show_and_report_error(vk::Value(result.procedure), vk::Value(result.line),
                                  vk::Value(result.error), vk::Value(), vk::Value(), vk::Value());
        return end;
    }
    end.kind = RunEnd::Kind::Normal;
    end.message = result.message;
    // Only a normal end waits here: the program's last screen would otherwise vanish as soon as
    // the terminal is restored.
    wait_to_return();
    return end;
}

}  // namespace

int editor_run_command(const std::string& file) {
    // F_GETFD fails on a descriptor that is not open, so a run typed by hand without them stops
    // here, before anything is read.
    if (fcntl(kReportFd, F_GETFD) < 0 || fcntl(kSourceFd, F_GETFD) < 0) {
        std::fprintf(stderr, "velkan: --from-editor is the editor's own run; it needs descriptors 3 and 4\n");
        return 2;
    }
    // Nothing the program starts may hold the report pipe open.
    fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
    vk::lang::RunOptions options;
    options.main_text = read_source();
    options.programs = stored_programs(vk::dos::data_dir());
    RunEnd end;
    int status = run_interactive([&](vk::Runtime& rt) {
        end = ending_of(vk::lang::run_program(rt, file, {}, options));
    });
    // Once ending_of has filled in end, its own status stands; the one from run_interactive is
    // used only while the kind is still NotStarted.
    if (status != 0 && end.kind == RunEnd::Kind::NotStarted) {
        end.status = status;
        end.message = "the program could not take the terminal";
    }
    send_report(end);
    return end.status;
}

}  // namespace velkan
