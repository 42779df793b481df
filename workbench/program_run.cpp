#include "workbench/program_run.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "dialogs/message_boxes.h"
#include "dialogs/pick_lists.h"
#include "lang/run.h"
#include "core/keyboard.h"
#include "core/runtime.h"
#include "terminal/terminal_headless.h"
#include "editor/program_record.h"
#include "editor/jump.h"
#include "editor/notice.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "toolkit/pause.h"
#include "workbench/child_run.h"
#include "workbench/program_store.h"
#include "formats/dospath.h"

namespace velkan {

namespace {

constexpr const char* kErrorList = "ERRLIST";  // the pick list's array

// The program's file: NAME.PRG in the program's directory.
std::string program_path(const WorkbenchState& s) {
    return vk::dos::host_path(program_file(s.program_dir, program_name()));
}
std::string base_of(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// An error in the program itself, rather than in a file or stored
// program it called.
bool is_this_program(const std::string& file) {
    std::string name = vk::upper(base_of(file));
    std::string own = vk::upper(program_name());
    return name == own + ".PRG" || name == own;
}

// The editor starts again at the line and column of the report.
void restart_at(WorkbenchState& s, int line, int col) {
    if (line <= 0) return;
    // The window shows the line from its start where it can.
    s.restart = jump_position(line, col > 0 ? col - 1 : 0);
}

void show_end(WorkbenchState& s, const RunEnd& end) {
    switch (end.kind) {
        case RunEnd::Kind::Normal:
            return;
        case RunEnd::Kind::Error:
        case RunEnd::Kind::Cancelled:
            if (is_this_program(end.file)) {
                restart_at(s, end.line, end.col);
                post_notice(s.notice, end.message);
            } else {
                post_notice(s.notice, end.file + ":" + std::to_string(end.line) + ": " + end.message);
            }
            return;
        case RunEnd::Kind::Signal:
        case RunEnd::Kind::NotStarted: {
            vk::StillBoxes still;
            vk::MSG({vk::Value(end.message)});
            return;
        }
    }
}

// The programs of the program table, for the check's look-up of calls;
// read on the workbench's run time, which keeps its record where it was.
vk::lang::ProgramSource stored_programs(vk::Runtime& workbench) {
    return [&workbench](const std::string& name) -> std::optional<std::string> {
        vk::RuntimeScope back(workbench);
        vk::SELECT("PRG");
        double at = vk::RECNO();
        std::optional<std::string> text;
        if (seek_program(program_key(name))) text = vk::FIELD_GET("PRG").text();
        vk::GOTO(at);
        return text;
    };
}

// A check runs on a run time of its own: the functions it registers to
// know what is defined must not replace the workbench's.
std::vector<vk::lang::Diagnostic> check(const WorkbenchState& s, const std::string& text) {
    vk::Runtime& workbench = vk::rt();
    std::string path = program_path(s);
    vk::SystemClock* clock = new vk::SystemClock;
    vk::Runtime scratch(std::make_unique<vk::HeadlessTerminal>(*clock), std::unique_ptr<vk::Clock>(clock));
    vk::RuntimeScope scope(scratch);
    return vk::lang::check_edited_text(scratch, text, path, stored_programs(workbench));
}

std::string entry_of(const vk::lang::Diagnostic& d) {
    std::string where = is_this_program(d.file) ? std::to_string(d.line) : base_of(d.file) + ":" + std::to_string(d.line);
    return where + ": " + (d.warning ? "warning: " : "") + d.message;
}

// "No errors" for about two seconds or until a key, which then acts.
void show_no_errors(Notice& n) {
    show_notice(n, "No errors");
    int k = vk::INKEY(2);
    clear_notice(n);
    if (k != 0) vk::rt().keyboard().put_back_last();
}

// The rows of the error list: near the window's top, unless it would hide
// the cursor's line (usually the faulty one); then near its foot.
std::pair<int, int> error_box_rows(int errors, int cursor_row) {
    const int top = 4, bottom = 20;
    int height = std::min(errors + 2, bottom - top + 1);
    bool hides_cursor = cursor_row >= top && cursor_row < top + height;
    if (!hides_cursor) return {top, top + height - 1};
    return {bottom - height + 1, bottom};
}

}  // namespace

void check_edited_program(WorkbenchState& s, const std::string& text) {
    std::vector<vk::lang::Diagnostic> found = check(s, text);
    // In text order, the program's own first.
    std::stable_sort(found.begin(), found.end(), [](const vk::lang::Diagnostic& a, const vk::lang::Diagnostic& b) {
        bool a_here = is_this_program(a.file), b_here = is_this_program(b.file);
        if (a_here != b_here) return a_here;
        return std::tie(a.line, a.col) < std::tie(b.line, b.col);
    });
    if (found.empty()) {
        show_no_errors(s.notice);
        return;
    }
    vk::ProcFrame frame(vk::rt(), "CHECKPRG");
    vk::Value list = vk::Value::array(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) list.arr()[i] = vk::Value(vk::left(entry_of(found[i]), 74));
    frame.private_var(kErrorList, list);
    vk::SETCOLOR(s.schemes.sc0);
    auto [top, bottom] = error_box_rows(static_cast<int>(found.size()), vk::ROW());
    int chosen = 0;
    {
        vk::StillBoxes still;
        chosen = static_cast<int>(vk::MCHOICE({kErrorList, top, 2, bottom, 77, "ERRORS", false}).num());
    }
    vk::SETCOLOR(s.schemes.sc4);
    if (chosen == 0) return;
    const vk::lang::Diagnostic& d = found[static_cast<std::size_t>(chosen - 1)];
    if (is_this_program(d.file)) restart_at(s, d.line, d.col);
}

void run_edited_program(WorkbenchState& s, const std::string& text) {
    std::string path = program_path(s);
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    show_end(s, run_child({"/proc/self/exe", "--from-editor", "--run", "--", base_of(path)}, text, dir));
}

}  // namespace velkan
