// The reference look-ups: pick a command, function, procedure or user
// function and type its syntax; F7 shows the notes of the last pick.
#include "dialogs/browser.h"
#include "editor/key_branches.h"
#include "editor/mfunc.h"
#include "expr/expr.h"
#include "core/keyboard.h"
#include "ui/memoedit.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "toolkit/windows.h"
#include "editor/state.h"

namespace velkan::branch {

namespace {

struct Lookup {
    const char* table;
    const char* filter;  // "" for none
    const char* title;
    LastPick pick;  // what F7 shows after a pick
};

int look_up(State& s, const Lookup& l) {
    bool filtered = *l.filter != '\0';
    vk::SELECT(l.table);
    double rn = 0;
    if (filtered) {
        rn = vk::RECNO();
        vk::SET_FILTER(l.filter);
    }
    vk::SETCOLOR(s.schemes.sc0);
    vk::GO_TOP();
    vk::SMALLS({"COMAND", l.title});
    if (vk::LASTKEY() != vk::key::Esc) {
        s.last_pick = l.pick;
        if (filtered) rn = vk::RECNO();
        vk::KEYBOARD(vk::trim(vk::FIELD_GET("STRUC").text()));
    } else {
        s.last_pick = LastPick::None;
    }
    if (filtered) {
        vk::SET_FILTER("");
        vk::GOTO(rn);
    }
    vk::SELECT("PRG");
    vk::SETCOLOR(s.schemes.sc4);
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

void no_pick_notice(const State& s) {
    vk::MAKEWIND("err", 5, 10, 7, 65, s.schemes.sc0);
    vk::SAY(6, 11, "You must select a Command or Function first");
    vk::INKEY(3);
    vk::KEYBOARD("\x04\x13");  // Right and Left, which the editor carries out
    vk::KILLWIND("err", 5, 10, 7, 65);
}

}  // namespace

int pick_command(State& s) { return look_up(s, {"COMAND", "", "COMMANDS", LastPick::Command}); }
int pick_function(State& s) { return look_up(s, {"FUNCT", "", "FUNCTIONS", LastPick::Function}); }
int pick_procedure(State& s) { return look_up(s, {"COMAND", "code='PRC'", "PROCEDURES", LastPick::Command}); }
int pick_user_function(State& s) {
    return look_up(s, {"FUNCT", "code='UDF'", "USER DEFINED FUNCTIONS", LastPick::Function});
}

int show_notes(State& s) {
    vk::SET_CURSOR(false);
    vk::SETCOLOR(s.schemes.sc0);
    switch (s.last_pick) {
        case LastPick::Command: view_notes("CM", "COMAND->CMD_NOTE"); break;
        case LastPick::Function: view_notes("FU", "FUNCT->CMD_NOTE"); break;
        case LastPick::None: no_pick_notice(s); break;
    }
    vk::SET_CURSOR(true);
    vk::SETCOLOR(s.schemes.sc4);
    return result::Action;
}

}  // namespace velkan::branch
