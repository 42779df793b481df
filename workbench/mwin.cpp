#include "workbench/mwin.h"

#include "core/xbase.h"
#include "toolkit/windows.h"
#include "editor/title_line.h"

namespace velkan {

void MWIN(const WorkbenchState& s) {
    // The editor window is never closed: the screen is cleared at the end.
    vk::MAKEWIND("prg", 1, 0, 23, 78, "N/BG,GR+/B,B,,GR+/B");
    vk::SETCOLOR(kStatusColour);
    vk::SAY(23, 2, "[F1 = HELP]");
    vk::CLEAR_TO(0, 0, 0, 79);
    draw_title_line();
    vk::SETCOLOR(s.schemes.sc4);
}

}  // namespace velkan
