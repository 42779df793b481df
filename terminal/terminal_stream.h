// The terminal of console mode: keys are the bytes of standard input (UTF-8
// turned into CP437, a line end into Enter), and the end of the input is
// Esc for ever after; the screen is a page in memory that nobody sees.
#pragma once

#include "terminal/terminal.h"

namespace vk {

class StreamTerminal : public Terminal {
public:
    explicit StreamTerminal(int fd = 0) : fd_(fd) {}
    void present(const Screen&, bool) override {}
    std::optional<KeyEvent> read_key(double timeout) override;
    bool is_color() const override { return false; }

private:
    std::optional<unsigned char> read_byte(double timeout);
    int fd_;
    bool ended_ = false;
    bool after_cr_ = false;
};

}  // namespace vk
