#include "dialogs/modal.h"

#include "core/xbase.h"
#include "toolkit/boxes.h"
#include "toolkit/colours.h"

namespace vk {

CursorState::CursorState() : was_on_(S_STAT(6)) {}

CursorState::~CursorState() { SET_CURSOR(was_on_); }

ColourState::ColourState() : colour_(SETCOLOR()) {}

ColourState::~ColourState() { SETCOLOR(colour_); }

ModalBox::ModalBox(int top, int left, int bottom, int right) : handle_(MAKEBOX(top, left, bottom, right)) {}

ModalBox::ModalBox(int top, int left, int bottom, int right, std::string_view colour)
    : handle_(MAKEBOX(top, left, bottom, right, colour)) {}

ModalBox::~ModalBox() {
    if (!open_) return;
    // Unwinding: the screen and colour come back, but nothing may escape
    // a destructor, and the error already on its way is the one to report.
    try {
        close();
    } catch (...) {
    }
}

void ModalBox::close() {
    if (!open_) return;
    open_ = false;
    UNBOX(handle_);
}

}  // namespace vk
