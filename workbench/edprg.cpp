#include "workbench/edprg.h"

#include "dialogs/message_boxes.h"
#include "ui/edit/history.h"
#include "core/errors.h"
#include "ui/memoedit.h"
#include "core/procedures.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "toolkit/pause.h"
#include "toolkit/utils.h"
#include "editor/block.h"
#include "editor/jump.h"
#include "editor/syntax_colours.h"
#include "editor/variable_list.h"
#include "workbench/block_file.h"
#include "workbench/here.h"
#include "workbench/mwin.h"
#include "workbench/program_file.h"
#include "workbench/program_store.h"
#include "workbench/write_report.h"
#include "formats/dospath.h"
#include "workbench/program_run.h"
#include "editor/program_record.h"
#include "editor/state.h"
#include "editor/status_texts.h"

namespace velkan {

namespace {

// Stores the text in the record. False when the write failed: the run
// time's error box has been shown by then.
bool keep_text(const std::string& text) {
    try {
        // Stored only once table, memo and indexes are on the disk.
        return vk::REPLACE("PRG", vk::Value::memo(text)) && vk::COMMIT();
    } catch (const vk::BreakSignal&) {
        return false;
    }
}

// What the editor works on and whether the record holds it.
struct Editing {
    std::string text;
    bool stored = true;
};

// MEMOEDIT(PRG, 2, 1, 22, 77, .T., "MFUNC", 120, 3, at the restart
// position), keeping its undo steps in the editing loop's history, in
// syntax colours.
std::string run_editor(const WorkbenchState& s, const std::string& text, vk::edit::History& history,
                       const vk::edit::LinePainter* painter) {
    vk::MemoeditOptions o;
    o.text = text;
    o.top = 2, o.left = 1, o.bottom = 22, o.right = 77;
    o.editable = true;
    o.user_function = kKeyHandler;
    o.line_length = 120;
    o.tab_size = 3;
    o.start_line = s.restart.line, o.start_col = s.restart.col;
    o.window_row = s.restart.window_row, o.window_col = s.restart.window_col;
    o.history = &history;
    o.idle_after_every_key = true;  // the line and column follow every key
    o.painter = painter;
    return vk::memoedit(o);
}

// The block work an F8 or Alt-F8 asked for; the text loses its markers.
void block_work(WorkbenchState& s, std::string& text) {
    const BlockWork work = s.requests.block;
    std::string block = marked_block(text);
    if (work == BlockWork::ToFile) {
        write_block_file(block);
        insert_state_back(s);
    } else if (work == BlockWork::Copy || work == BlockWork::Cut) {
        s.clipboard = block;
    }
    if (work == BlockWork::Cut || work == BlockWork::Delete) {
        // The editor goes on where the block began: on its row of the window
        // when it was in view, else as after a jump.
        if (TextPlace at = first_marker(text); at.line > 0) {
            int row = s.restart.window_row - (s.restart.line - at.line);
            s.restart = jump_position(at.line, at.col);
            if (row >= 0) s.restart.window_row = row;
        }
        text = without_block(text);
    } else {
        text = without_markers(text);
    }
}

// After a run-time error broke off the work: the program table current
// again, no look-up filter left behind, the screen as the editor left it.
void recover(const WorkbenchState& s, const std::string& screen) {
    for (const char* table : {"COMAND", "FUNCT"}) {
        vk::SELECT(table);
        vk::SET_FILTER("");
    }
    vk::SELECT("PRG");
    vk::RESTSCREEN(0, 0, vk::kRows - 1, vk::kCols - 1, screen);
    // The screen was saved before the editor first drew the insert state,
    // which it draws again only when the state changes.
    vk::SETCOLOR(kStatusColour);
    draw_insert_indicator(s.insert_on);
    vk::SETCOLOR(s.schemes.sc4);
    vk::SET_CURSOR(true);
}

// The record could not take the text: the user hears so, and the editor
// starts again on what was typed rather than on the older stored text.
// Leaving is then only by abandoning, knowingly.
void not_stored(WorkbenchState& s, const std::string& screen) {
    vk::StillBoxes still;
    vk::MSG({"The text of " + program_name() + " could not be stored in PRG.DBT:",
             dos_error_text(vk::DOSERROR()) + ".", "It is still in the editor: make room, then keep it",
             "again (F10, Alt-S), or write it elsewhere as a block."});
    if (!s.abandoned) s.go_on = true;
    recover(s, screen);
}

// On the way out of the program: what was typed and the variables list
// are kept, as far as the disk allows.
void keep_on_the_way_out(const std::string& text) {
    vk::SELECT("PRG");
    if (!keep_text(text)) return;
    try {
        store_variables(variable_count());
        if (vk::COMMIT()) note_stored(program_name());
    } catch (const vk::BreakSignal&) {
    }
}

// One editor run and the block work after it. An error broken off inside
// it keeps the text being edited and goes on at the recorded position.
void edit_pass(WorkbenchState& s, Editing& e, vk::edit::History& history, const vk::edit::LinePainter* painter) {
    s.requests = {};
    std::string screen = vk::SAVESCREEN(0, 0, vk::kRows - 1, vk::kCols - 1);
    try {
        e.text = run_editor(s, e.text, history, painter);
        // Kept with its markers first, so a block work that fails loses nothing.
        if (s.requests.block != BlockWork::None && keep_text(e.text)) block_work(s, e.text);
        if (s.requests.check) check_edited_program(s, e.text);
        if (s.requests.run) {
            // Kept as Alt-S keeps it, variables too: the run may end any way.
            if (keep_text(e.text)) store_variables(variable_count());
            run_edited_program(s, e.text);
        }
    } catch (vk::BreakSignal& b) {
        if (b.edit_text) e.text = *b.edit_text;
        if (b.edit_position) {
            // The editor goes on where its cursor stood.
            s.restart = {b.edit_position->line, b.edit_position->col, b.edit_position->window_row,
                         b.edit_position->screen_col};
        }
        recover(s, screen);
    } catch (vk::QuitSignal& q) {
        // The program ends (Esc in the error box, a hang-up): what was typed
        // and the variables list are kept first, as "S" at the abandon
        // question keeps them. No .PRG is written: no question can be asked.
        if (q.edit_text) e.text = *q.edit_text;
        keep_on_the_way_out(e.text);
        throw;
    }
    e.stored = keep_text(e.text);
    if (!e.stored) not_stored(s, screen);
}

}  // namespace

void EDPRG(WorkbenchState& s) {
    vk::ProcFrame frame(vk::rt(), "EDPRG");
    vk::SELECT("PRG");
    load_variables();
    vk::SET_CURSOR(true);
    MWIN(s);
    vk::REPLACE("DATE", vk::Value(vk::rt().clock().today()));
    s.first_start = true;
    s.altered = s.abandoned = false;
    s.go_on = true;
    s.restart = {};  // the first editor run starts at the beginning of the text
    // The undo steps of this editing loop, kept across its editor runs.
    vk::edit::History history;
    std::unique_ptr<vk::edit::LinePainter> painter = syntax_painter();
    vk::Value record_text = vk::FIELD_GET("PRG");
    Editing e{std::move(record_text.text_ref())};
    while (s.go_on) edit_pass(s, e, history, painter.get());
    vk::SET_CURSOR(false);
    try {
        store_variables(variable_count());
        if (!vk::COMMIT()) e.stored = false;
        if (e.stored) note_stored(program_name());
    } catch (const vk::BreakSignal&) {
        e.stored = false;
    }
    vk::DELARRAY(variable_list());
    bool exported = write_program_file(s, e.text);
    // The run says so when its work did not reach the disk.
    std::string name = program_name();
    std::string file = program_file(s.program_dir, name);
    if (!e.stored)
        throw vk::QuitSignal{1, "velkan: the last changes to " + name + " could not be stored in the program table" +
                                    (exported ? "" : " nor written to " + file)};
    if (!exported) throw vk::QuitSignal{1, "velkan: " + file + " was not written"};
}

}  // namespace velkan
