// What every dialog puts back on its way out, however it leaves (a hot key
// may BREAK or QUIT through it): the cursor state and the colour it found,
// and the screen under its box.
#pragma once

#include <string>
#include <string_view>

namespace vk {

// Notes whether the cursor is on; the destructor switches it back on only
// when it was on, and off only when it was off.
class CursorState {
public:
    CursorState();
    ~CursorState();
    CursorState(const CursorState&) = delete;
    CursorState& operator=(const CursorState&) = delete;
    bool was_on() const { return was_on_; }

private:
    bool was_on_;
};

// Notes the current colour string and makes it current again at the end.
class ColourState {
public:
    ColourState();
    ~ColourState();
    ColourState(const ColourState&) = delete;
    ColourState& operator=(const ColourState&) = delete;

private:
    std::string colour_;
};

// A toolkit box from MAKEBOX that is UNBOXed exactly once: by close(), or
// by the destructor when the dialog is left another way.
class ModalBox {
public:
    // Without a colour the box takes the current one.
    ModalBox(int top, int left, int bottom, int right);
    ModalBox(int top, int left, int bottom, int right, std::string_view colour);
    ~ModalBox();
    ModalBox(const ModalBox&) = delete;
    ModalBox& operator=(const ModalBox&) = delete;
    void close();

private:
    std::string handle_;
    bool open_ = true;
};

}  // namespace vk
