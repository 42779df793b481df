#include "workbench/velkan.h"

#include "dialogs/message_boxes.h"
#include "editor/mfunc.h"
#include "editor/syntax_colours.h"
#include "dialogs/register.h"
#include "report/register.h"
#include "formats/dospath.h"
#include "core/errors.h"
#include "core/keyboard.h"
#include "core/procedures.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "toolkit/cls.h"
#include "toolkit/colours.h"
#include "toolkit/register.h"
#include "version/version.h"
#include "workbench/data_check.h"
#include "workbench/edprg.h"
#include "workbench/help.h"
#include "workbench/here.h"
#include "workbench/program_file.h"
#include "workbench/program_name.h"
#include "workbench/program_store.h"
#include "editor/state.h"
#include "editor/variable_list.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "formats/textfile.h"
#include "formats/textfns.h"
#include "tables/workarea.h"

namespace velkan {

namespace {

// How long start-up waits for tables another VELKAN holds.
constexpr std::chrono::milliseconds kHeldTableWait{1000};

void apply_settings() {
    vk::SET_KEY(vk::key::F1, "HELP");
    vk::SET(vk::Setting::Bell, false);
    vk::SET(vk::Setting::Scoreboard, false);
    vk::rt().settings().default_dir = "\\VELKAN";
    vk::SET(vk::Setting::Wrap, true);
    vk::rt().settings().message_row = 23;
    vk::rt().settings().message_center = true;
    vk::SET_CURSOR(false);
}

void create_global_state(WorkbenchState& s) {
    create_variable_list();
    s.schemes = schemes_for(vk::ISCOLOR());
    declare_syntax_colours();
    vk::SETCOLOR(s.schemes.sc0);
    if (exists_here("HLP.PRG")) {
        // A help file that cannot be shown says so when F1 is pressed.
        vk::SourceText help = vk::read_source("HLP.PRG");
        s.help = help.refusal ? "HLP.PRG: " + help.refusal.cp437_text() + "\r\n" + help.refusal.what_to_do() + "\r\n"
                              : help.text;
    }
}

// The key handler and the help key, as the memo editor and the key binding
// call them by name, on this run's state while it lasts.
class BoundHandlers {
public:
    explicit BoundHandlers(WorkbenchState& s) {
        vk::Procedures& p = vk::rt().procs();
        p.define(kKeyHandler, [&s](vk::Args& a) { return MFUNC(s, a); });
        p.define("HELP", [&s](vk::Args& a) { return HELP(s, a); });
    }
    ~BoundHandlers() {
        vk::rt().procs().remove(kKeyHandler);
        vk::rt().procs().remove("HELP");
    }
    BoundHandlers(const BoundHandlers&) = delete;
    BoundHandlers& operator=(const BoundHandlers&) = delete;
};

// A data directory that is not there, or holds none of the tables, is
// named with the command that makes it, before any error box could leave
// an err.rep in the user's directory.
void require_data_directory() {
    std::string dir = vk::dos::data_dir();
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        throw vk::QuitSignal{1, "velkan: there is no data directory " + dir + "; make it with: velkan --init"};
    if (table_missing("COMAND") && table_missing("FUNCT") && table_missing("PRG"))
        throw vk::QuitSignal{1, "velkan: the data directory " + dir + " holds no tables; make them with: velkan --init"};
}

// Why a table would not open, in words the user can act on.
std::string open_failure(const std::string& table) {
    std::string dir = vk::dos::data_dir();
    if (vk::NETERR()) return "velkan: the table " + table + " in " + dir + " is in use by another program";
    if (table_missing(table))
        return "velkan: the tables in " + dir + " could not be opened; make them with: velkan --init";
    std::string damaged = damaged_table_file(table);
    if (!damaged.empty()) return "velkan: " + damaged + " is damaged; it was left untouched";
    return "velkan: cannot open the table " + table + " in " + dir;
}

// USE of a workbench table, shared with other VELKANs or for this one
// alone; false when it did not open.
bool use_table(const std::string& table, bool shared) {
    try {
        return vk::rt().areas().use(table, "", shared);
    } catch (const vk::BreakSignal&) {
    } catch (const vk::QuitSignal& q) {
        if (q.status != 1) throw;  // a hang-up
    }
    return false;
}

// The checks a VELKAN makes with the table to itself, before any other
// VELKAN works on it: the index is built when its file is missing, and
// built again, with a notice, when it does not hold exactly the table's
// keys, or when a crash left records behind the header's count. False
// when another VELKAN has the table open (it made the checks).
bool check_table_alone(const std::string& table, const std::string& index, const std::string& key,
                       std::vector<std::string>& notices) {
    // Checked before the table is opened here: each file takes one lock
    // (and a table another VELKAN has open shows no fault).
    std::string ntx = index + ".NTX";
    bool build = !std::filesystem::exists(data_file(ntx));
    std::string fault = build ? "" : index_fault(data_file(table + ".DBF"), data_file(ntx), key);
    if (!use_table(table, false)) {
        // Damaged, missing or held for itself by another program: said once.
        if (!vk::NETERR()) throw vk::QuitSignal{1, open_failure(table)};
        return false;
    }
    if (!fault.empty()) {
        notices.push_back(ntx + " was damaged and was built again from " + table + ".DBF");
        notices.push_back("(" + fault + ")");
        build = true;
    }
    if (uint32_t extra = vk::rt().areas().current()->table().uncounted(); extra > 0) {
        // Records a crash left behind the header's count are kept, and said so.
        notices.push_back(table + ".DBF held " + std::to_string(extra) + " record(s) its header did not count");
        notices.push_back("(they are kept and counted now; none was written over)");
        build = true;  // the index lacks their keys
    }
    if (build) vk::INDEX_ON(key, index);
    vk::USE();
    return true;
}

// Opens a table with its index, shared with every other VELKAN on the
// data directory; true when this one had it to itself first.
bool open_table(int area, const std::string& table, const std::string& index, const std::string& key,
                std::vector<std::string>& notices) {
    vk::SELECT(area);
    // A VELKAN that was just hung up may hold the tables a moment longer,
    // while it stores its text and ends, and so may one that checks them
    // alone: it is waited for, a little.
    const auto deadline = std::chrono::steady_clock::now() + kHeldTableWait;
    for (;;) {
        const bool alone = check_table_alone(table, index, key, notices);
        bool opened = use_table(table, true);
        if (opened && !alone && !std::filesystem::exists(data_file(index + ".NTX"))) {
            // Only a VELKAN with the table to itself can build its index.
            vk::USE();
            vk::rt().areas().set_file_status(32, true);
            opened = false;
        }
        if (opened) {
            vk::SET_INDEX(index);
            vk::GO_TOP();
            return alone;
        }
        // A program holds the table for itself alone (--init, or one of the
        // user's), or the error box was left: nothing can be edited.
        if (!vk::NETERR() || std::chrono::steady_clock::now() >= deadline) throw vk::QuitSignal{1, open_failure(table)};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// True when this VELKAN had every table to itself first.
bool open_tables() {
    std::vector<std::string> notices;
    bool alone = open_table(1, "COMAND", "COMAND", "comand+code", notices);
    alone = open_table(3, "FUNCT", "FUNCT", "comand+code", notices) && alone;
    alone = open_table(2, "PRG", "PRGM", "prgname", notices) && alone;
    for (std::size_t i = 0; i < notices.size(); i += 2) vk::MSG({notices[i], notices[i + 1]});
    return alone;
}

// The program's record stays locked while it is edited, the lock naming
// this process, so that a second VELKAN on the same program is refused and
// can say by whom.
void hold_program(const std::string& name) {
    vk::SELECT("PRG");
    if (vk::rt().areas().lock_record(true, 0, true)) return;
    long pid = vk::rt().areas().holder(static_cast<uint32_t>(vk::RECNO()));
    throw vk::QuitSignal{1, name + " is being edited in another VELKAN" +
                                (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string())};
}

// The program's texts are read once before editing, so that a damaged memo
// file ends the run before anything is stored over it.
void check_program_readable() {
    try {
        (void)vk::FIELD_GET("PRG");
        (void)vk::FIELD_GET("HOLDVAR");
    } catch (const vk::BreakSignal&) {
        throw vk::QuitSignal{1, "velkan: the text of " + vk::trim(vk::FIELD_GET("PRGNAME").text()) +
                                    " could not be read: " + data_file("PRG.DBT") +
                                    " is damaged; it was left untouched"};
    }
}

void sign_on() {
    vk::CLS({3, "\xB1"});
    vk::MSG({"    VELKAN", "  VERSION " VELKAN_VERSION_SHORT, "  A workbench for xBase programs", "  written by the VELKAN team"});
}

}  // namespace

void register_workbench() {
    vk::Procedures& p = vk::rt().procs();
    vk::register_toolkit(p);
    vk::register_dialogs(p);
    vk::register_report(p);
}

void VELKAN(const std::optional<std::string>& memname_arg) {
    WorkbenchState state;
    VELKAN(memname_arg, state);
}

void VELKAN(const std::optional<std::string>& memname_arg, WorkbenchState& state) {
    vk::ProcFrame frame(vk::rt(), "VELKAN");
    BoundHandlers handlers(state);
    ProgramArgument program;
    if (memname_arg) {
        std::string error;
        std::optional<ProgramArgument> named = program_argument(*memname_arg, error);
        if (!named) throw vk::QuitSignal{2, error};
        program = *named;
    }
    state.program_dir = program.dir;
    require_data_directory();
    vk::CLEAR();
    apply_settings();
    vk::INITSUP();
    vk::SET_CURSOR(false);
    create_global_state(state);
    vk::CLEAR();
    // When this VELKAN had the tables to itself no other one was writing
    // here: what an interrupted whole-file write left behind can go.
    if (open_tables()) vk::remove_interrupted_writes(vk::dos::data_dir());
    if (program.name.empty()) {
        vk::MSG({"You must enter the name of a .PRG file"});
        vk::CLEAR();
        return;
    }
    bool stored_before = find_or_create_program(state.program_dir, program.name);
    hold_program(vk::trim(vk::FIELD_GET("PRGNAME").text()));
    check_program_readable();
    take_in_outside_edit(state, stored_before);
    sign_on();
    EDPRG(state);
    vk::SETCOLOR(state.schemes.sc0);
    vk::CLEAR();
    vk::SET_CURSOR(true);
}

}  // namespace velkan
