#include "dialogs/register.h"

#include "dialogs/browser.h"
#include "dialogs/message_boxes.h"
#include "dialogs/pick_lists.h"

namespace vk {

void register_dialogs(Procedures& procs) {
    procs.define_all({
        {"MSG", MSG},         {"MESSYN", MESSYN},       {"ONE_READ", ONE_READ},
        {"MCHOICE", MCHOICE}, {"S_MC_UDF_", S_MC_UDF_}, {"POPEX", POPEX},
        {"SMALLS", SMALLS},   {"PRNT", PRNT},
    });
    // An open browser binds these two to itself; with none open there is
    // nothing to move.
    for (const char* name : {"SC_UPARR", "SC_DNARR"}) procs.define(name, [](Args&) { return Value(""); });
}

}  // namespace vk
