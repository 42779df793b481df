#include "workbench/help.h"

#include "data/shipped_data.h"
#include "dialogs/message_boxes.h"
#include "runtime/keyboard.h"
#include "runtime/memoedit.h"
#include "runtime/procedures.h"
#include "formats/textfns.h"
#include "runtime/xbase.h"
#include "toolkit/windows.h"
#include "editor/state.h"

namespace velkan {

std::string help_text() {
    if (vk::rt().vars().exists("HLP")) return text_var("HLP");
    // The shipped text has LF line ends; the editor's texts have CR LF.
    return vk::strtran(velkan::shipped::help(), "\n", "\r\n");
}

vk::Value HELP(vk::Args& args) {
    vk::ProcFrame frame(vk::rt(), "HELP");
    // The parameters hide the global LN and VAR while HELP runs.
    frame.private_var("PN", vk::arg(args, 0));
    frame.private_var("LN", vk::arg(args, 1));
    frame.private_var("VAR", vk::arg(args, 2));
    if (text_var("PN").rfind("MEMOEDIT", 0) == 0) {
        vk::SET_CURSOR(false);
        vk::SET_KEY(vk::key::F1, "");
        vk::MAKEWIND("HL", 1, 0, 21, 78);
        vk::MEMOEDIT(help_text(), 2, 1, 20, 77, false, "", 79, 3);
        vk::KILLWIND("HL", 1, 0, 21, 78);
        vk::SET_KEY(vk::key::F1, "HELP");
        vk::SET_CURSOR(true);
    } else {
        vk::SET_KEY(vk::key::F1, "");
        vk::MSG({"No Help Available from here"});
        vk::SETCOLOR(text_var("SC4"));
        vk::SET_KEY(vk::key::F1, "HELP");
    }
    return vk::Value("");
}

}  // namespace velkan
