#include "workbench/help.h"

#include "data/shipped_data.h"
#include "dialogs/message_boxes.h"
#include "core/keyboard.h"
#include "ui/memoedit.h"
#include "core/procedures.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "toolkit/pause.h"
#include "toolkit/windows.h"

namespace velkan {

std::string help_text(const WorkbenchState& s) {
    if (s.help) return *s.help;
    // The shipped text has LF line ends; the editor's texts have CR LF.
    return vk::strtran(velkan::shipped::help(), "\n", "\r\n");
}

vk::Value HELP(const WorkbenchState& s, vk::Args& args) {
    vk::ProcFrame frame(vk::rt(), "HELP");
    // The help's boxes animate even when asked for inside a dialog of the
    // workbench's own.
    vk::AnimatedBoxes animated;
    if (vk::arg(args, 0).text().rfind("MEMOEDIT", 0) == 0) {
        vk::SET_CURSOR(false);
        vk::SET_KEY(vk::key::F1, "");
        vk::MAKEWIND("HL", 1, 0, 21, 78);
        vk::MEMOEDIT(help_text(s), 2, 1, 20, 77, false, "", 79, 3);
        vk::KILLWIND("HL", 1, 0, 21, 78);
        vk::SET_KEY(vk::key::F1, "HELP");
        vk::SET_CURSOR(true);
    } else {
        vk::SET_KEY(vk::key::F1, "");
        vk::MSG({"No Help Available from here"});
        vk::SETCOLOR(s.schemes.sc4);
        vk::SET_KEY(vk::key::F1, "HELP");
    }
    return vk::Value("");
}

}  // namespace velkan
