// Marking, cutting and pasting: the key handler's side of block work. The
// editing loop takes the block out of the text once the editor has ended.
#include "editor/key_branches.h"
#include "editor/mfunc.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "editor/block.h"
#include "editor/state.h"

namespace velkan::branch {

int type_marker(State&) {
    // In overwrite mode the marker is typed between two Ins keys, so that it
    // never replaces a character of the text.
    std::string marker(1, kMarker);
    const std::string ins(1, '\x16');
    vk::KEYBOARD(vk::READINSERT() ? marker : ins + marker + ins);
    return result::Action;
}

int copy_block(State& s) {
    s.requests.block = BlockWork::Copy;
    return result::Keep;
}

int write_block(State& s) {
    s.requests.block = BlockWork::ToFile;
    return result::Keep;
}

int cut_block(State& s) {
    s.requests.block = BlockWork::Cut;
    return result::Keep;
}

int delete_block(State& s) {
    s.requests.block = BlockWork::Delete;
    return result::Keep;
}

int type_clipboard(State& s) {
    // Before the first copy there is no clipboard: nothing is typed. The
    // clipboard is typed as it stands, its ";" staying ";".
    if (s.clipboard) vk::type_text(vk::trim(*s.clipboard));
    return result::Action;
}

}  // namespace velkan::branch
