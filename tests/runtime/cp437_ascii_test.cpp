#include "terminal/cp437_ascii.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

TEST(Cp437Ascii, LookAlikesForWhatAnAsciiTerminalCannotShow) {
    struct Row { uint8_t byte; char ascii; };
    const Row rows[] = {
        {'A', 'A'}, {'~', '~'},
        {0xDA, '+'}, {0xC4, '-'}, {0xB3, '|'}, {0xD9, '+'}, {0xC5, '+'},  // single frame
        {0xC9, '+'}, {0xCD, '-'}, {0xBA, '|'}, {0xBC, '+'}, {0xCE, '+'},  // double frame
        {0xB0, '#'}, {0xB1, '#'}, {0xB2, '#'}, {0xDB, '#'}, {0xDE, '#'},  // shades, blocks, the marker
        {0x82, 'e'}, {0x81, 'u'}, {0x8E, 'A'}, {0xA4, 'n'}, {0x99, 'O'},  // accented letters
        {0x18, '^'}, {0x19, 'v'}, {0x10, '>'}, {0x11, '<'}, {0x00, ' '}, {0xFF, ' '},
    };
    for (const Row& r : rows) EXPECT_EQ(cp437_to_ascii(r.byte), r.ascii) << "byte " << int(r.byte);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        char a = cp437_to_ascii(static_cast<uint8_t>(b));
        EXPECT_TRUE(a >= 32 && a < 127) << "byte " << b << " gives a printable ASCII character";
    }
}

}  // namespace
}  // namespace vk
