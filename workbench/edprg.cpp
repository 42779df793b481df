#include "workbench/edprg.h"

#include "dialogs/message_boxes.h"
#include "runtime/edit/history.h"
#include "runtime/errors.h"
#include "runtime/memoedit.h"
#include "runtime/procedures.h"
#include "formats/textfns.h"
#include "runtime/xbase.h"
#include "runtime/xbase_data.h"
#include "toolkit/utils.h"
#include "editor/block.h"
#include "editor/variable_list.h"
#include "workbench/block_file.h"
#include "workbench/here.h"
#include "workbench/mwin.h"
#include "workbench/program_store.h"
#include "editor/state.h"

namespace velkan {

namespace {

std::string program_text() { return vk::FIELD_GET("PRG").text(); }
void store_text(const std::string& text) { vk::REPLACE("PRG", vk::Value::memo(text)); }

// MEMOEDIT(PRG, 2, 1, 22, 77, .T., UFUNC, 120, 3, LN, CL, WL, WC), keeping
// its undo steps in the editing loop's history.
std::string run_editor(vk::edit::History& history) {
    vk::MemoeditOptions o;
    o.text = program_text();
    o.top = 2, o.left = 1, o.bottom = 22, o.right = 77;
    o.editable = true;
    o.user_function = text_var("UFUNC");
    o.line_length = 120;
    o.tab_size = 3;
    o.start_line = int_var("LN"), o.start_col = int_var("CL");
    o.window_row = int_var("WL"), o.window_col = int_var("WC");
    o.history = &history;
    return vk::memoedit(o);
}

// The block work an F8 or Alt-F8 asked for.
void cut_block() {
    std::string text = program_text();
    std::string block = marked_block(text);
    if (flag("FILFLAG")) {
        write_block_file(block);
        insert_state_back();
    } else
        public_var("CUTMEMO", vk::Value(block));
    store_text(without_markers(text));
}

// After a run-time error broke off the work: the program table current
// again, no look-up filter left behind, the screen as the editor left it.
void recover(const std::string& screen) {
    for (const char* table : {"COMAND", "FUNCT"}) {
        vk::SELECT(table);
        vk::SET_FILTER("");
    }
    vk::SELECT("PRG");
    vk::RESTSCREEN(0, 0, vk::kRows - 1, vk::kCols - 1, screen);
    vk::SETCOLOR(text_var("SC4"));
    vk::SET_CURSOR(true);
}

// One editor run and the block work after it. An error broken off inside
// it keeps the text being edited and goes on at the recorded position.
void edit_pass(vk::edit::History& history) {
    set_var("CUTFLAG", vk::Value(false));
    set_var("FILFLAG", vk::Value(false));
    std::string screen = vk::SAVESCREEN(0, 0, vk::kRows - 1, vk::kCols - 1);
    try {
        store_text(run_editor(history));
        if (flag("CUTFLAG")) cut_block();
    } catch (vk::BreakSignal& b) {
        if (b.edit_text) store_text(*b.edit_text);
        if (b.edit_position) {
            // The editor goes on where its cursor stood.
            set_var("LN", vk::Value(b.edit_position->line));
            set_var("CL", vk::Value(b.edit_position->col));
            set_var("WL", vk::Value(b.edit_position->window_row));
            set_var("WC", vk::Value(b.edit_position->screen_col));
        }
        recover(screen);
    } catch (vk::QuitSignal& q) {
        // The program ends (Esc in the error box, a hang-up): what was typed
        // and the variables list are kept first, as "S" at the abandon
        // question keeps them. No .PRG is written: no question can be asked.
        vk::SELECT("PRG");
        if (q.edit_text) store_text(*q.edit_text);
        store_variables(int_var("VN"));
        throw;
    }
}

void write_program_file() {
    std::string name = program_file(text_var("PRGNAME"));
    if (exists_here(name)) {
        vk::Value overwrite = vk::MESSYN({" " + name + " exists..do you wish to", "Overwrite", "Abort"});
        if (!overwrite.logical()) return;
    }
    vk::write_source(name, program_text());
}

}  // namespace

void EDPRG() {
    vk::ProcFrame frame(vk::rt(), "EDPRG");
    vk::SELECT("PRG");
    load_variables();
    vk::SET_CURSOR(true);
    MWIN();
    vk::REPLACE("DATE", vk::Value(vk::rt().clock().today()));
    frame.private_var("INIT_COUNT", vk::Value(1));
    frame.private_var("ALTERED", vk::Value(false));
    frame.private_var("CUTFLAG", vk::Value(false));
    frame.private_var("FILFLAG", vk::Value(false));
    public_var("DEJAVU", vk::Value(true));
    for (const char* pos : {"LN", "CL", "WL", "WC"}) public_var(pos, vk::Value(0));
    // The undo steps of this editing loop, kept across its editor runs.
    vk::edit::History history;
    while (flag("DEJAVU")) edit_pass(history);
    vk::SET_CURSOR(false);
    store_variables(int_var("VN"));
    vk::DELARRAY(var("VAR"));
    write_program_file();
}

}  // namespace velkan
