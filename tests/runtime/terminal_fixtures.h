// Pages and helpers shared by the tests of what reaches the terminal.
#pragma once

#include <string>
#include <string_view>

#include "terminal/screen.h"

namespace vk::test {

// An editor's page: a frame with a shadow, text rows 2-22 and a status
// line on the frame's bottom edge.
inline Screen editor_page(int first_line) {
    Screen s;
    s.clear_rect(0, 0, 24, 79, 0x03);
    s.box(1, 0, 23, 78, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ", 0x30);
    for (int r = 2; r <= 24; ++r) s.put_attr(r, 79, 0x08);
    for (int r = 2; r <= 22; ++r)
        s.say(r, 1, "   @ " + std::to_string(first_line + r) + ", 10 SAY 'Line ' + STR(nCount)", 0x30);
    s.say(23, 58, "<Line: " + std::to_string(first_line) + "   Col: 0  >", 0x5F);
    s.set_cursor(5, 1);
    return s;
}

// Terminal bytes made readable: ESC as \e.
inline std::string shown(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) out += c == 0x1B ? std::string("\\e") : std::string(1, static_cast<char>(c));
    return out;
}

}  // namespace vk::test
