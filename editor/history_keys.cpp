// Undo and redo: the editor keeps the steps; the keys only ask for them.
#include "editor/key_branches.h"
#include "editor/mfunc.h"
#include "ui/memoedit.h"

namespace velkan::branch {

int undo(State&) {
    if (vk::EditSession* editor = vk::active_edit_session()) editor->undo();
    return result::Action;
}

int redo(State&) {
    if (vk::EditSession* editor = vk::active_edit_session()) editor->redo();
    return result::Action;
}

}  // namespace velkan::branch
