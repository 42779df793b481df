/*
 * Enters the toolkit's operations into a procedure table under their upper-case names, in one
 * call.
 */
#include "toolkit/register.h"

#include "toolkit/boxes.h"
#include "toolkit/cls.h"
#include "toolkit/colours.h"
#include "toolkit/explode.h"
#include "toolkit/utils.h"
#include "toolkit/video.h"
#include "toolkit/windows.h"

namespace vk {

void register_toolkit(Procedures& procs) {
    // Several of these names, BXX and ALENG among them, are overloaded; the table's entry type
    // picks the form that takes Args, so a new entry needs such a form too.
    procs.define_all({
        {"INITSUP", INITSUP},   {"INITCOL", INITCOL},     {"COLOR", COLOR},       {"S_STAT", S_STAT},
        {"STANDARD", STANDARD}, {"ENHANCED", ENHANCED},   {"UNSELECTED", UNSELECTED},
        {"ATT", ATT},           {"BXX", BXX},             {"XBXX", XBXX},         {"IMBOX", IMBOX},
        {"MAKEBOX", MAKEBOX},   {"UNBOX", UNBOX},         {"MAKEWIND", MAKEWIND}, {"KILLWIND", KILLWIND},
        {"EXPLODE", EXPLODE},   {"IMPLODE", IMPLODE},     {"CLS", CLS},
        {"ADDSPACE", ADDSPACE}, {"VAR2CHAR", VAR2CHAR},   {"ATNEXT", ATNEXT},     {"ALENG", ALENG},
        {"ALENGTH", ALENGTH},   {"DELARRAY", DELARRAY},   {"BIGELEM", BIGELEM},
    });
}

}  // namespace vk
