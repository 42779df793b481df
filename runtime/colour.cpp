/*
 * Turns a colour setting such as "W+/B,N/W" into screen attribute bytes. ColourSetting::set splits
 * the text at commas, attribute_of_pair reads each pair, and colour_number each side of the slash.
 * A pair that is blank or names no colour takes the fallback its caller passes, so a bad setting
 * never fails.
 */
#include "runtime/colour.h"

#include <cctype>
#include <vector>

namespace vk {

namespace {

// Colour number of one side's letters, or -1 when it names no colour.
int colour_number(std::string_view s) {
    std::string u;
    for (char c : s) u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A side left out counts as black, so "W+" is bright white on black.
    if (u.empty() || u == "N") return 0;
    if (u == "B") return 1;
    if (u == "G") return 2;
    if (u == "BG" || u == "GB") return 3;
    if (u == "R") return 4;
    if (u == "RB" || u == "BR") return 5;
    if (u == "GR" || u == "RG") return 6;
    if (u == "W") return 7;
    if (u == "U") return 1;  // underline shows as blue on a colour screen
    if (u == "X") return 0;
    return -1;
}

}  // namespace

uint8_t attribute_of_pair(std::string_view pair, uint8_t fallback) {
    bool bright = false, blink = false;
    std::string fore, back;
    bool on_back = false;
    bool any = false;
    for (char c : pair) {
        if (c == ' ') continue;
        any = true;
        // The signs count wherever they stand in the pair: "W/B+" brightens the foreground just as
        // "W+/B" does.
        if (c == '+') bright = true;
        else if (c == '*') blink = true;
        else if (c == '/') on_back = true;
        else (on_back ? back : fore) += c;
    }
    if (!any) return fallback;
    std::string uf;
    for (char c : fore) uf += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int f, b;
    // Inverse ignores the letters after the slash; plain "I" gives 0x70.
    if (uf == "I") {  // inverse
        f = 0;
        b = 7;
    } else {
        f = colour_number(fore);
        b = colour_number(back);
        if (f < 0 || b < 0) return fallback;
    }
    // Bits 0-2 hold the foreground, 3 bright, 4-6 the background, 7 blink. "GR+/R" gives 6 + 8 +
    // 16 * 4 = 78.
    int attr = (f & 7) + (bright ? 8 : 0) + 16 * (b & 7) + (blink ? 128 : 0);
    return static_cast<uint8_t>(attr);
}

void ColourSetting::set(std::string_view text) {
    text_ = std::string(text);
    static constexpr std::array<uint8_t, 5> defaults = {0x07, 0x70, 0x00, 0x00, 0x70};
    std::vector<std::string_view> pairs;
    std::size_t start = 0;
    // Stops at five pairs; text after a fifth comma is ignored.
    while (pairs.size() < 5) {
        std::size_t comma = text.find(',', start);
        pairs.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    for (int i = 0; i < 4; ++i)
        attrs_[i] = i < static_cast<int>(pairs.size()) ? attribute_of_pair(pairs[i], defaults[i]) : defaults[i];
    // Falls back to the Enhanced colour, so it must follow the loop that sets it.
    attrs_[Unselected] = pairs.size() == 5 ? attribute_of_pair(pairs[4], attrs_[Enhanced]) : attrs_[Enhanced];
}

}  // namespace vk
