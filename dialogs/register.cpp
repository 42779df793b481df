#include "dialogs/register.h"

#include "dialogs/message_boxes.h"
#include "dialogs/pick_lists.h"

namespace vk {

void register_dialogs(Procedures& procs) {
    using Operation = Value (*)(const Args&);
    static const struct {
        const char* name;
        Operation op;
    } operations[] = {
        {"MSG", MSG},         {"MESSYN", MESSYN},       {"ONE_READ", ONE_READ},
        {"MCHOICE", MCHOICE}, {"S_MC_UDF_", S_MC_UDF_}, {"POPEX", POPEX},
    };
    for (const auto& o : operations) {
        Operation op = o.op;
        procs.define(o.name, [op](Args& a) { return op(a); });
    }
}

}  // namespace vk
