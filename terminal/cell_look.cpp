#include "terminal/cell_look.h"

namespace vk {

namespace {

// PC colour numbers (blue is 1, red 4) to the terminal's (red 1, blue 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

CellLook look_of(uint8_t attr, Palette palette) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    bool blink = attr & 0x80;
    CellLook look;
    switch (palette) {
        case Palette::Sixteen:
            // Blink shows as the bright background, as on a PC with blink off.
            look.fg = kAnsi[fg & 7] + (fg & 8);
            look.bg = kAnsi[bg] + (blink ? 8 : 0);
            break;
        case Palette::Eight:
            look.fg = kAnsi[fg & 7];
            look.bg = kAnsi[bg];
            look.bold = fg & 8;
            look.blink = blink;
            break;
        case Palette::Mono:
            // As a monochrome display shows the attribute.
            look.reverse = bg != 0;
            look.bold = fg & 8;
            look.blink = blink;
            look.hidden = (fg & 7) == bg;
            break;
    }
    return look;
}

}  // namespace vk
