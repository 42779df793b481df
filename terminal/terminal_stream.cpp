#include "terminal/terminal_stream.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/cp437.h"

namespace vk {

std::optional<unsigned char> StreamTerminal::read_byte(double timeout) {
    if (ended_) return std::nullopt;
    pollfd p{fd_, POLLIN, 0};
    int ms = timeout < 0 ? -1 : static_cast<int>(timeout * 1000);
    // A signal ends the wait without a key, so that the keyboard can look
    // at what it asked for (a break) before it waits again.
    int ready = poll(&p, 1, ms);
    if (ready <= 0) return std::nullopt;
    unsigned char b;
    ssize_t n;
    do {
        n = ::read(fd_, &b, 1);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        ended_ = true;
        return std::nullopt;
    }
    return b;
}

std::optional<KeyEvent> StreamTerminal::read_key(double timeout) {
    for (;;) {
        if (ended_) return KeyEvent{27, false};
        std::optional<unsigned char> b = read_byte(timeout);
        if (!b) {
            if (ended_) return KeyEvent{27, false};
            return std::nullopt;
        }
        bool was_cr = after_cr_;
        after_cr_ = *b == '\r';
        if (*b == '\n' && was_cr) continue;  // CR LF is one Enter
        if (*b == '\n' || *b == '\r') return KeyEvent{13, false};
        if (*b == 0x7F) return KeyEvent{8, false};
        if (*b < 0x80) return KeyEvent{*b, false};
        // A UTF-8 sequence: its character in CP437, or nothing when it has none.
        int extra = (*b & 0xE0) == 0xC0 ? 1 : (*b & 0xF0) == 0xE0 ? 2 : (*b & 0xF8) == 0xF0 ? 3 : 0;
        char32_t cp = extra == 1 ? (*b & 0x1F) : extra == 2 ? (*b & 0x0F) : (*b & 0x07);
        bool ok = extra > 0;
        for (int i = 0; i < extra && ok; ++i) {
            std::optional<unsigned char> c = read_byte(-1);
            ok = c && (*c & 0xC0) == 0x80;
            if (ok) cp = (cp << 6) | (*c & 0x3F);
        }
        if (!ok) continue;
        if (std::optional<uint8_t> ch = unicode_to_cp437(cp)) return KeyEvent{*ch, false};
    }
}

}  // namespace vk
