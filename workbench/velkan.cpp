#include "workbench/velkan.h"

#include "dialogs/message_boxes.h"
#include "editor/mfunc.h"
#include "dialogs/register.h"
#include "report/register.h"
#include "formats/dospath.h"
#include "runtime/errors.h"
#include "runtime/keyboard.h"
#include "runtime/procedures.h"
#include "runtime/xbase.h"
#include "runtime/xbase_data.h"
#include "toolkit/cls.h"
#include "toolkit/colours.h"
#include "toolkit/register.h"
#include "workbench/edprg.h"
#include "workbench/help.h"
#include "workbench/here.h"
#include "workbench/program_name.h"
#include "workbench/program_store.h"
#include "editor/state.h"

namespace velkan {

namespace {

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

void create_global_state() {
    public_var("VAR", vk::Value::array(kMaxVariables));
    public_var("UFUNC", vk::Value("MFUNC"));
    public_var("INS_ON", vk::Value(true));
    public_var("LASTACCESS", vk::Value("N"));
    public_var("FINDTEXT", vk::Value(""));  // the texts find and replace used last
    public_var("REPLTEXT", vk::Value(""));
    const Schemes& s = schemes_for(vk::ISCOLOR());
    public_var("SC0", vk::Value(s.sc0));
    public_var("SC4", vk::Value(s.sc4));
    public_var("SC6", vk::Value(s.sc6));
    vk::SETCOLOR(s.sc0);
    if (exists_here("HLP.PRG")) {
        // A help file that cannot be shown says so when F1 is pressed.
        vk::SourceText help = vk::read_source("HLP.PRG");
        public_var("HLP", vk::Value(help.refusal ? "HLP.PRG: " + help.refusal.cp437_text() + "\r\n" : help.text));
    }
}

// Opens a table with its index, building the index when its file is missing.
void open_table(int area, const char* table, const char* index, const char* key) {
    vk::SELECT(area);
    if (!vk::USE(table)) {
        // Another VELKAN holds the table (the open-error handler lets that
        // pass silently), or the open was skipped: nothing can be edited.
        throw vk::QuitSignal{1, "velkan: cannot open the table " + std::string(table) + " in " +
                                    vk::dos::data_dir() +
                                    (vk::NETERR() ? " (another program is using it)" : "")};
    }
    if (!vk::FILE(std::string(index) + ".NTX")) vk::INDEX_ON(key, index);
    vk::SET_INDEX(index);
    vk::GO_TOP();
}

void open_tables() {
    try {
        open_table(1, "COMAND", "COMAND", "comand+code");
        open_table(3, "FUNCT", "FUNCT", "comand+code");
        open_table(2, "PRG", "PRGM", "prgname");
    } catch (vk::QuitSignal& q) {
        if (q.message.empty())
            q.message = "velkan: the tables in " + vk::dos::data_dir() +
                        " could not be opened; make them with: velkan --init";
        throw;
    } catch (const vk::BreakSignal&) {
        // Nothing to go back to before the editing loop: the run ends in order.
        throw vk::QuitSignal{1, "velkan: the tables in " + vk::dos::data_dir() +
                                    " could not be opened; make them with: velkan --init"};
    }
}

void sign_on() {
    vk::CLS({3, "\xB1"});
    vk::MSG({"    VELKAN", "  VERSION 1.1", "  A workbench for xBase programs", "  written by the VELKAN team"});
}

}  // namespace

void register_workbench() {
    vk::Procedures& p = vk::rt().procs();
    vk::register_toolkit(p);
    vk::register_dialogs(p);
    vk::register_report(p);
    p.define("HELP", HELP);
    p.define("MFUNC", MFUNC);
}

void VELKAN(const std::optional<std::string>& memname_arg) {
    vk::ProcFrame frame(vk::rt(), "VELKAN");
    ProgramArgument program;
    if (memname_arg) {
        std::string error;
        std::optional<ProgramArgument> named = program_argument(*memname_arg, error);
        if (!named) throw vk::QuitSignal{2, error};
        program = *named;
    }
    public_var("PRGDIR", vk::Value(program.dir));
    vk::CLEAR();
    apply_settings();
    vk::INITSUP();
    vk::SET_CURSOR(false);
    create_global_state();
    vk::CLEAR();
    open_tables();
    if (program.name.empty()) {
        vk::MSG({"You must enter the name of a .PRG file"});
        vk::CLEAR();
        return;
    }
    find_or_create_program(program.name);
    sign_on();
    EDPRG();
    vk::SETCOLOR(text_var("SC0"));
    vk::CLEAR();
    vk::SET_CURSOR(true);
}

}  // namespace velkan
