#include "terminal/cp437_ascii.h"

#include <string_view>

namespace vk {

namespace {

// The PC's graphic characters for the control codes 0-31: faces, suits,
// notes, arrows and triangles.
constexpr std::string_view kControls = " oo****#o#******><|!PS-|^v><+-^v";

// 128-255: accented letters and currency, box drawing, blocks, Greek and
// mathematical signs.
constexpr std::string_view kHigh =
    "CueaaaaceeeiiiAA"   // 128
    "EaAooouuyOUcLYPf"   // 144
    "aiounNao?--?\?!<>"   // 160
    "###|++++++|+++++"   // 176
    "++++-++++++++-++"   // 192
    "+++++++++++#####"   // 208
    "aBGpSsutFOOd8fen"   // 224
    "=+><()/~o..vn2# ";  // 240

static_assert(kControls.size() == 32 && kHigh.size() == 128);

}  // namespace

char cp437_to_ascii(uint8_t byte) {
    if (byte < 32) return kControls[byte];
    if (byte == 127) return '^';
    if (byte < 128) return static_cast<char>(byte);
    return kHigh[byte - 128];
}

}  // namespace vk
