// Checking and running the program being edited. Both keep the text as
// Alt-S does; the editing loop does the work once the editor has ended.
#include "editor/key_branches.h"
#include "editor/mfunc.h"
#include "editor/state.h"

namespace velkan::branch {

int check_program() {
    set_var("CHECKFLAG", vk::Value(true));
    return result::Keep;
}

int run_program() {
    set_var("RUNFLAG", vk::Value(true));
    return result::Keep;
}

}  // namespace velkan::branch
