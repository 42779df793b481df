// The reference look-ups: pick a command, function, procedure or user
// function and type its syntax; F7 shows the notes of the last pick.
#include "dialogs/browser.h"
#include "editor/key_branches.h"
#include "editor/mfunc.h"
#include "runtime/expr.h"
#include "runtime/keyboard.h"
#include "runtime/memoedit.h"
#include "formats/textfns.h"
#include "runtime/xbase.h"
#include "runtime/xbase_data.h"
#include "toolkit/windows.h"
#include "editor/state.h"

namespace velkan::branch {

namespace {

struct Lookup {
    const char* table;
    const char* filter;  // "" for none
    const char* title;
    const char* access;  // LASTACCESS after a pick
};

int look_up(const Lookup& l) {
    bool filtered = *l.filter != '\0';
    vk::SELECT(l.table);
    double rn = 0;
    if (filtered) {
        rn = vk::RECNO();
        vk::SET_FILTER(l.filter);
    }
    vk::SETCOLOR(text_var("SC0"));
    vk::GO_TOP();
    vk::SMALLS({"COMAND", l.title});
    if (vk::LASTKEY() != vk::key::Esc) {
        set_var("LASTACCESS", vk::Value(l.access));
        if (filtered) rn = vk::RECNO();
        vk::KEYBOARD(vk::trim(vk::FIELD_GET("STRUC").text()));
    } else {
        set_var("LASTACCESS", vk::Value("N"));
    }
    if (filtered) {
        vk::SET_FILTER("");
        vk::GOTO(rn);
    }
    vk::SELECT("PRG");
    vk::SETCOLOR(text_var("SC4"));
    return result::Action;
}

// The notes of the current entry of a reference table, read-only, over
// the editor; restoring the screen takes the window away.
void view_notes(const char* window, const char* notes) {
    std::string screen = vk::SAVESCREEN(0, 0, vk::kRows - 1, vk::kCols - 1);
    vk::MAKEWIND(window, 1, 0, 19, 78);
    vk::MEMOEDIT(vk::evaluate_text(vk::rt(), notes).text(), 2, 1, 18, 77, false, "", 120);
    vk::RESTSCREEN(0, 0, vk::kRows - 1, vk::kCols - 1, screen);
}

void no_pick_notice() {
    std::string sc0 = text_var("SC0");
    vk::MAKEWIND("err", 5, 10, 7, 65, sc0);
    vk::SAY(6, 11, "You must select a Command or Function first");
    vk::INKEY(3);
    vk::KEYBOARD("\x04\x13");  // Right and Left, which the editor carries out
    vk::KILLWIND("err", 5, 10, 7, 65);
}

}  // namespace

int pick_command() { return look_up({"COMAND", "", "COMMANDS", "C"}); }
int pick_function() { return look_up({"FUNCT", "", "FUNCTIONS", "F"}); }
int pick_procedure() { return look_up({"COMAND", "code='PRC'", "PROCEDURES", "C"}); }
int pick_user_function() { return look_up({"FUNCT", "code='UDF'", "USER DEFINED FUNCTIONS", "F"}); }

int show_notes() {
    vk::SET_CURSOR(false);
    vk::SETCOLOR(text_var("SC0"));
    std::string access = text_var("LASTACCESS");
    if (access == "C")
        view_notes("CM", "COMAND->CMD_NOTE");
    else if (access == "F")
        view_notes("FU", "FUNCT->CMD_NOTE");
    else
        no_pick_notice();
    vk::SET_CURSOR(true);
    vk::SETCOLOR(text_var("SC4"));
    return result::Action;
}

}  // namespace velkan::branch
