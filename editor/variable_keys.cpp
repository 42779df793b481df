// The program's variable list (add, pick, delete, show), the key-code key
// and the key that types a whole .PRG file.
#include "dialogs/message_boxes.h"
#include "dialogs/pick_lists.h"
#include "editor/key_branches.h"
#include "editor/mfunc.h"
#include "ui/achoice.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "toolkit/utils.h"
#include "toolkit/windows.h"
#include "editor/program_record.h"
#include "editor/state.h"
#include "editor/title_line.h"
#include "editor/variable_list.h"

namespace velkan::branch {

namespace {

// The entry box's field: the name being added.
constexpr const char* kNameField = "VARHOLD";

vk::Array& variables() { return variable_list().arr(); }

void redraw_title(bool clear_row) {
    vk::SETCOLOR(kStatusColour);
    if (clear_row) vk::CLEAR_TO(0, 0, 0, 79);
    draw_title_line();
}

}  // namespace

int add_variable(State& s) {
    int vn = variable_count();
    if (vn + 1 >= kMaxVariables + 1) return result::Action;
    entry_var(kNameField, vk::Value(std::string(kVariableWidth, ' ')));
    vk::SETCOLOR(s.schemes.sc0);
    vk::ONE_READ({"VARIABLE ", kNameField, std::string(kVariableWidth, 'X')});
    std::string name = entry_value(kNameField).text();
    bool entered = !vk::trim(name).empty();
    // The count grows only with the name: a run ended inside the entry box
    // leaves no count without its entry in the record.
    if (entered) {
        variables()[static_cast<std::size_t>(vn)] = vk::Value(vk::padr(name, kVariableWidth));
        store_variables(vn + 1);
    }
    redraw_title(false);
    vk::SETCOLOR(s.schemes.sc4);
    if (entered) vk::KEYBOARD(vk::trim(name));
    return result::Action;
}

int pick_variable(State& s) {
    vk::SETCOLOR(s.schemes.sc0);
    if (variable_count() > 0) {
        vk::asort(variables());
        int kb = static_cast<int>(vk::MCHOICE({kVariableListName, 3, 60, 15, 76, "SELECT VARIABLE", false}).num());
        if (kb != 0) vk::KEYBOARD(vk::trim(variables()[static_cast<std::size_t>(kb - 1)].text()));
    }
    vk::SETCOLOR(s.schemes.sc4);
    return result::Action;
}

int delete_variable(State& s) {
    int vn = variable_count();
    if (vn == 0) return result::Action;
    int bottom = vn < 12 ? vn + 3 : 15;
    vk::MAKEWIND("DVR", 2, 59, bottom, 76, s.schemes.sc6);
    vk::SAY(2, 60, "CHOOSE VARIABLE");
    // The list stays inside the frame: its last row is the one above it.
    int dv = vk::ACHOICE(3, 60, bottom - 1, 75, variable_list());
    if (dv > 0) {
        vk::adel(variables(), dv);
        store_variables(vn - 1);
        redraw_title(true);
    }
    vk::KILLWIND("DVR", 2, 59, bottom, 76);
    vk::SETCOLOR(s.schemes.sc4);
    return result::Action;
}

int show_variables(State& s) {
    vk::SETCOLOR(s.schemes.sc0);
    if (vk::ALENG(variable_list()) > 0) {
        vk::asort(variables());
        // As wide as F5's list, so that a name of 15 characters shows whole.
        vk::MCHOICE({kVariableListName, 3, 60, 15, 76, "VARIABLES", false});
    }
    vk::SETCOLOR(s.schemes.sc4);
    return result::Action;
}

int type_key_code(State& s) {
    vk::SELECT("FUNCT");
    vk::SEEK(vk::Value("CHR()"));
    s.last_pick = LastPick::Function;
    vk::SELECT("PRG");
    vk::MSG({"Key or Key Combination"});
    vk::KEYBOARD("CHR(" + std::to_string(vk::LASTKEY()) + ")");
    return result::Action;
}

int type_file(State&) {
    std::string dname = "\\" + vk::CURDIR();
    std::string fname = vk::POPEX(dname + "\\*.PRG");
    if (fname.empty()) return result::Action;
    // Typed as it stands: ";" is the line continuation, not a line break,
    // and a control character in the file is never carried out as a key.
    vk::SourceText file = vk::read_source(dname + "\\" + fname);
    if (file.refusal) {
        vk::Args lines{vk::Value(fname + ": " + file.refusal.cp437_text()), vk::Value("Nothing was typed.")};
        if (std::string advice = file.refusal.what_to_do(); !advice.empty()) lines.push_back(vk::Value("(" + advice + ")"));
        vk::MSG(lines);
    } else
        vk::type_text(file.text);
    return result::Action;
}

}  // namespace velkan::branch
