#include "editor/mfunc.h"

#include <map>

#include "editor/key_branches.h"
#include "editor/notice.h"
#include "editor/status_texts.h"
#include "core/keyboard.h"
#include "core/procedures.h"
#include "core/xbase.h"
#include "editor/state.h"

namespace velkan {

namespace {

namespace key = vk::key;

using Branch = int (*)(WorkbenchState&);

// The key table: every workbench key and its branch.
const std::map<int, Branch>& key_table() {
    static const std::map<int, Branch> table = {
        {key::AltF, branch::go_to_line},        {key::AltL, branch::go_to_line},
        {key::AltM, branch::type_marker},       {key::F8, branch::copy_block},
        {key::alt_f(8), branch::write_block},   {key::AltP, branch::type_clipboard},
        {key::F10, branch::keep_and_end},       {key::AltS, branch::keep_and_go_on},
        {key::F2, branch::pick_command},        {key::F3, branch::pick_function},
        {key::alt_f(2), branch::pick_procedure},{key::alt_f(3), branch::pick_user_function},
        {key::F7, branch::show_notes},          {key::F4, branch::add_variable},
        {key::F5, branch::pick_variable},       {key::ctrl_f(5), branch::delete_variable},
        {key::alt_f(5), branch::show_variables},{key::F9, branch::type_key_code},
        {key::F6, branch::type_file},           {key::Esc, branch::leave},
        {key::AltX, branch::leave},             {key::Ins, branch::toggle_insert},
        {key::AltI, branch::toggle_insert},
        {key::alt_letter('U'), branch::undo},   {key::alt_letter('O'), branch::redo},
        {key::alt_letter('T'), branch::find_text}, {key::alt_letter('N'), branch::find_next},
        {key::alt_letter('H'), branch::replace_text}, {key::alt_letter('D'), branch::show_outline},
        {key::alt_letter('K'), branch::check_program}, {key::alt_letter('R'), branch::run_program},
        {key::alt_letter('Z'), branch::cut_block},     {key::alt_letter('Y'), branch::delete_block},
    };
    return table;
}

// Mode 3: the first start-up of the editing loop brings the editor's
// insert state in line with the workbench's.
int start_up(WorkbenchState& s) {
    if (!s.first_start) return result::Action;
    vk::SET(vk::Setting::Scoreboard, false);
    vk::SET(vk::Setting::Bell, true);
    if (vk::READINSERT() != s.insert_on) return result::ToggleInsert;
    s.first_start = false;
    draw_insert_indicator(s.insert_on);
    return result::Action;
}

int on_key(WorkbenchState& s, int mode, int line, int column) {
    int keypress = vk::LASTKEY();
    if (mode == 2) s.altered = true;
    s.restart = {line, column, vk::ROW() - 2, vk::COL()};  // the text area begins at row 2
    auto it = key_table().find(keypress);
    int code = it == key_table().end() ? result::Action : it->second(s);
    // The insert keys leave the toggle to the editor (result 22).
    if (code != result::ToggleInsert) insert_state_back(s);
    return code;
}

}  // namespace

vk::Value MFUNC(WorkbenchState& s, vk::Args& args) {
    int mode = vk::arg_int(args, 0), line = vk::arg_int(args, 1), column = vk::arg_int(args, 2);
    // The entry boxes' variables are private to this call.
    vk::ProcFrame frame(vk::rt(), kKeyHandler);
    vk::SETCOLOR(kStatusColour);
    // What a key just showed stays through the idle call that follows it.
    if (mode != 0 || !s.key_just_handled) clear_notice(s.notice);
    s.key_just_handled = mode == 1 || mode == 2;
    int code = result::Action;
    switch (mode) {
        case 3: code = start_up(s); break;
        case 0:
            draw_position(line, column);
            draw_memory();
            show_posted_notice(s.notice);
            break;
        case 1:
        case 2: code = on_key(s, mode, line, column); break;
        default: break;
    }
    vk::SETCOLOR(s.schemes.sc4);
    return vk::Value(code);
}

}  // namespace velkan
