// Checking and running the program being edited. Both keep the text as
// Alt-S does; the editing loop does the work once the editor has ended.
#include "editor/key_branches.h"
#include "editor/mfunc.h"
#include "editor/state.h"

namespace velkan::branch {

int check_program(State& s) {
    s.requests.check = true;
    return result::Keep;
}

int run_program(State& s) {
    s.requests.run = true;
    return result::Keep;
}

}  // namespace velkan::branch
