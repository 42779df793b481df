// Find line, the save keys, the exit keys with their question, and the
// insert keys.
#include <algorithm>
#include <cctype>

#include "dialogs/message_boxes.h"
#include "editor/jump.h"
#include "editor/key_branches.h"
#include "editor/mfunc.h"
#include "editor/status_texts.h"
#include "ui/memoedit.h"
#include "core/xbase.h"
#include "editor/state.h"

namespace velkan::branch {

namespace {

// The entry box's field: the line asked for.
constexpr const char* kLineField = "FLINE";

// As many digits as the text's last line number has, four at least, so
// that every line can be asked for and no digit spills into the text.
std::string line_picture() {
    vk::EditSession* editor = vk::active_edit_session();
    std::size_t last = editor ? editor->lines().count() : 0;
    return std::string(std::max<std::size_t>(4, std::to_string(last).size()), '9');
}

}  // namespace

int go_to_line(State& s) {
    entry_var(kLineField, vk::Value(0));
    // Enter ends the entry, not its last digit: a number that fills the
    // field must not hand the Enter after it to the text.
    bool confirm = vk::SET(vk::Setting::Confirm);
    vk::SET(vk::Setting::Confirm, true);
    vk::ONE_READ({"Find Line Number ", kLineField, line_picture()});
    vk::SET(vk::Setting::Confirm, confirm);
    int fline = static_cast<int>(entry_value(kLineField).num());
    if (fline <= 0) return result::Action;
    s.restart = jump_position(fline, 0);
    return result::Keep;
}

int keep_and_end(State& s) {
    s.go_on = false;
    return result::Keep;
}

int keep_and_go_on(State&) { return result::Keep; }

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
    vk::RESTSCREEN(0, 0, vk::kRows - 1, vk::kCols - 1, screen);
    return response;
}

}  // namespace

// The loop hears that the user chose to drop the text, so that a text the
// record could not take does not hold the user in.
int leave(State& s) {
    char answer = s.altered ? abandon_answer() : 'Y';
    if (answer == 'N') return result::Drop;
    s.go_on = false;
    if (answer == 'S') return result::Keep;
    s.abandoned = true;
    return result::Abandon;
}

int toggle_insert(State& s) {
    s.insert_on = !s.insert_on;
    draw_insert_indicator(s.insert_on);
    return result::ToggleInsert;
}

}  // namespace velkan::branch
