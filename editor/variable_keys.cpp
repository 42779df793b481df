// The program's variable list (add, pick, delete, show), the key-code key
// and the key that types a whole .PRG file.
#include "dialogs/message_boxes.h"
#include "dialogs/pick_lists.h"
#include "editor/key_branches.h"
#include "editor/mfunc.h"
#include "runtime/achoice.h"
#include "formats/textfns.h"
#include "runtime/xbase.h"
#include "runtime/xbase_data.h"
#include "toolkit/utils.h"
#include "toolkit/windows.h"
#include "editor/state.h"
#include "editor/title_line.h"
#include "editor/variable_list.h"

namespace velkan::branch {

namespace {

vk::Array& variables() { return var("VAR").arr(); }

void redraw_title(bool clear_row) {
    vk::SETCOLOR(kStatusColour);
    if (clear_row) vk::CLEAR_TO(0, 0, 0, 79);
    draw_title_line();
}

}  // namespace

int add_variable() {
    int vn = int_var("VN");
    if (vn + 1 >= kMaxVariables + 1) return result::Action;
    set_var("VARHOLD", vk::Value(std::string(kVariableWidth, ' ')));
    vk::SETCOLOR(text_var("SC0"));
    vk::ONE_READ({"VARIABLE ", "VARHOLD", std::string(kVariableWidth, 'X')});
    std::string name = text_var("VARHOLD");
    bool entered = !vk::trim(name).empty();
    // The count grows only with the name: a run ended inside the entry box
    // leaves no count without its entry in the record.
    if (entered) {
        variables()[static_cast<std::size_t>(vn)] = vk::Value(vk::padr(name, kVariableWidth));
        store_variables(vn + 1);
    }
    redraw_title(false);
    vk::SETCOLOR(text_var("SC4"));
    if (entered) vk::KEYBOARD(vk::trim(name));
    return result::Action;
}

int pick_variable() {
    vk::SETCOLOR(text_var("SC0"));
    if (int_var("VN") > 0) {
        vk::asort(variables());
        int kb = static_cast<int>(vk::MCHOICE({"VAR", 3, 60, 15, 76, "SELECT VARIABLE", false}).num());
        if (kb != 0) vk::KEYBOARD(vk::trim(variables()[static_cast<std::size_t>(kb - 1)].text()));
    }
    vk::SETCOLOR(text_var("SC4"));
    return result::Action;
}

int delete_variable() {
    int vn = int_var("VN");
    if (vn == 0) return result::Action;
    int bottom = vn < 12 ? vn + 3 : 15;
    vk::MAKEWIND("DVR", 2, 59, bottom, 76, text_var("SC6"));
    vk::SAY(2, 60, "CHOOSE VARIABLE");
    // The list stays inside the frame: its last row is the one above it.
    int dv = vk::ACHOICE(3, 60, bottom - 1, 75, var("VAR"));
    if (dv > 0) {
        vk::adel(variables(), dv);
        store_variables(vn - 1);
        redraw_title(true);
    }
    vk::KILLWIND("DVR", 2, 59, bottom, 76);
    vk::SETCOLOR(text_var("SC4"));
    return result::Action;
}

int show_variables() {
    vk::SETCOLOR(text_var("SC0"));
    if (vk::ALENG(var("VAR")) > 0) {
        vk::asort(variables());
        // As wide as F5's list, so that a name of 15 characters shows whole.
        vk::MCHOICE({"VAR", 3, 60, 15, 76, "VARIABLES", false});
    }
    vk::SETCOLOR(text_var("SC4"));
    return result::Action;
}

int type_key_code() {
    vk::SELECT("FUNCT");
    vk::SEEK(vk::Value("CHR()"));
    set_var("LASTACCESS", vk::Value("F"));
    vk::SELECT("PRG");
    vk::MSG({"Key or Key Combination"});
    vk::KEYBOARD("CHR(" + std::to_string(vk::LASTKEY()) + ")");
    return result::Action;
}

int type_file() {
    std::string dname = "\\" + vk::CURDIR();
    std::string fname = vk::POPEX(dname + "\\*.PRG");
    if (fname.empty()) return result::Action;
    // Typed as it stands: ";" is the line continuation, not a line break,
    // and a control character in the file is never carried out as a key.
    vk::SourceText file = vk::read_source(dname + "\\" + fname);
    if (file.refusal)
        vk::MSG({fname + ": " + file.refusal.cp437_text(), "Nothing was typed."});
    else
        vk::type_text(file.text);
    return result::Action;
}

}  // namespace velkan::branch
