// Find line, the save keys, the exit keys with their question, and the
// insert keys.
#include <cctype>

#include "dialogs/message_boxes.h"
#include "editor/key_branches.h"
#include "editor/mfunc.h"
#include "editor/status_texts.h"
#include "runtime/xbase.h"
#include "editor/state.h"

namespace velkan::branch {

int go_to_line() {
    set_var("FLINE", vk::Value(0));
    vk::ONE_READ({"Find Line Number ", "fline", "9999"});
    int fline = int_var("FLINE");
    if (fline == 0) return result::Action;
    set_var("LN", vk::Value(fline));
    set_var("CL", vk::Value(0));
    return result::Keep;
}

int keep_and_end() {
    set_var("DEJAVU", vk::Value(false));
    return result::Keep;
}

int keep_and_go_on() { return result::Keep; }

namespace {

// "Abandon [YNS]? " until Y, N or S; every other key is ignored.
char abandon_answer() {
    std::string screen = vk::SAVESCREEN(0, 0, vk::kRows - 1, vk::kCols - 1);
    vk::SAY(23, 15, std::string(15, ' '));
    vk::SAY(23, 15, "Abandon [YNS]? ");
    char response = ' ';
    while (response != 'Y' && response != 'N' && response != 'S') {
        int k = vk::INKEY(0);
        response = static_cast<char>(std::toupper(((k % 256) + 256) % 256));
    }
    set_var("RESPONSE", vk::Value(std::string(1, response)));
    vk::RESTSCREEN(0, 0, vk::kRows - 1, vk::kCols - 1, screen);
    return response;
}

}  // namespace

// ABANDONED tells the editing loop that the user chose to drop the text,
// so that a text the record could not take does not hold the user in.
int leave() {
    if (!flag("ALTERED")) {
        set_var("DEJAVU", vk::Value(false));
        set_var("ABANDONED", vk::Value(true));
        return result::Abandon;
    }
    switch (abandon_answer()) {
        case 'Y':
            set_var("DEJAVU", vk::Value(false));
            set_var("ABANDONED", vk::Value(true));
            return result::Abandon;
        case 'N':
            return result::Drop;
        default:  // 'S'
            set_var("DEJAVU", vk::Value(false));
            return result::Keep;
    }
}

int toggle_insert() {
    bool ins_on = !flag("INS_ON");
    set_var("INS_ON", vk::Value(ins_on));
    draw_insert_indicator(ins_on);
    return result::ToggleInsert;
}

}  // namespace velkan::branch
