#include "report/printer_control.h"

#include <optional>
#include <string>

#include "ui/getread.h"
#include "core/keyboard.h"
#include "core/procedures.h"
#include "core/runtime.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "toolkit/colours.h"
#include "toolkit/explode.h"
#include "toolkit/vars.h"

namespace vk {

namespace {

constexpr int kTop = 3, kLeft = 1, kBottom = 9, kRight = 78;
constexpr const char* kFrameColour = "GR+/R";
constexpr const char* kInsideColour = "W+/RB";

// The colour to put back after our own output: the last one COLOR set.
std::string saved_colour(const char* otherwise) {
    return var_value("COLOR_SAVE").is_text() ? var_text("COLOR_SAVE") : otherwise;
}

// F10 in the not-ready box: asks for a file name and sends the print
// there. Nothing when the name is blank; stays in the box (nullopt) when
// the file cannot be made, so that another name or Esc can follow.
std::optional<bool> print_to_file(ProcFrame& frame) {
    frame.private_var("T_F_I_L_E", Value(std::string(50, ' ')));
    const std::string prompt = "File Name";
    // READ may show its scoreboard on row 0, outside the box: put it back.
    std::string screen = SAVESCREEN(0, 0, 24, 79);
    SAY(8, 4, prompt);
    GET(8, 4 + static_cast<int>(prompt.size()) + 1, "T_F_I_L_E");
    READ();
    RESTSCREEN(0, 0, 24, 79, screen);
    std::string name = trim(var_text("T_F_I_L_E"));
    if (name.empty()) return false;
    SET_PRINTER_TO(name);
    if (rt().settings().printer_file.empty()) {
        CLEAR_TO(8, 2, 8, 77);
        SAY(8, 4, "Cannot print to " + name + ".");
        return std::nullopt;
    }
    rt().vars().assign("P_P_A_T_H", Value(name));
    return true;
}

// The banner of a print run, row 21 from column 13 in its frame.
void banner(const std::string& text) {
    COLOR("GR+/R");
    FRAME(20, 10, 22, 70, true);
    COLOR("W+/RB,GR+/R");
    CLEAR_TO(21, 11, 21, 69);
    SAY(21, 13, text);
}

void output_to_screen() {
    SET_DEVICE(Device::Screen);
    SET(Setting::Console, true);
    SET(Setting::Print, false);
}

// Esc during a print run: asks whether to quit or resume; true to go on.
bool paused_run_goes_on(ProcFrame& frame) {
    frame.private_var("M_R_E_Q", Value(" "));
    output_to_screen();
    std::string screen = SAVESCREEN(0, 0, 24, 79);
    const std::string question = "Printing paused...   Q = Quit, R = Resume ";
    banner(question);
    GET(21, 13 + static_cast<int>(question.size()) + 1, "M_R_E_Q", "!");
    SET(Setting::Escape, false);  // Esc cannot end this entry
    READ();
    SET(Setting::Escape, true);
    RESTSCREEN(0, 0, 24, 79, screen);
    return var_text("M_R_E_Q") != "Q";
}

}  // namespace

bool PR_TEST() {
    ProcFrame frame(rt(), "PR_TEST");
    rt().vars().declare_public("P_P_A_T_H");
    Value path = var_value("P_P_A_T_H");
    if (path.is_text() && substr(path.text(), 1, 3) != "LPT") return true;  // printing goes to a file
    if (ISPRINTER()) return true;
    INKEY(2);
    if (ISPRINTER()) return true;

    SET_DEVICE(Device::Screen);
    std::string image = EXPLODE(kTop, kLeft, kBottom, kRight, kFrameColour, kInsideColour, true);
    SAY(4, 4, "The printer is not ready.");
    SAY(5, 4, "Press ESCape to abort or ready the printer.");
    SAY(6, 4, "Press F10 to output print to a FILE.");
    bool answer = true;
    while (!ISPRINTER()) {
        int k = INKEY();
        if (k == key::Esc) {
            answer = false;
            break;
        }
        if (k == key::F10) {
            std::optional<bool> chosen = print_to_file(frame);
            if (!chosen) continue;
            answer = *chosen;
            break;
        }
    }
    IMPLODE(kTop, kLeft, kBottom, kRight, kFrameColour, kInsideColour, true, image);
    return answer;
}

Value PR_TEST(const Args&) { return Value(PR_TEST()); }

bool PR_CONT(bool print, bool query) {
    ProcFrame frame(rt(), "PR_CONT");
    std::string colour = saved_colour("gr+");
    if (print && !PR_TEST()) {
        output_to_screen();
        COLOR(colour);
        return false;
    }
    if (query) {
        SET_DEVICE(Device::Screen);
        banner("Press ESCape to halt printing...");
    }
    bool go_on = true;
    if (INKEY() == key::Esc) go_on = paused_run_goes_on(frame);
    COLOR(colour);
    if (print && go_on) {
        SET_DEVICE(Device::Print);
        SET(Setting::Print, true);
        SET(Setting::Console, false);
    }
    return go_on;
}

Value PR_CONT(const Args& a) {
    bool print = a.empty() || arg(a, 0).logical();
    bool query = a.size() >= 2 && arg(a, 1).logical();
    return Value(PR_CONT(print, query));
}

}  // namespace vk
