#include "core/colour.h"

#include <cctype>
#include <utility>

namespace vk {

namespace {

// One side of a pair: at most two letters (a longer side names no colour).
struct Side {
    char letters[2] = {0, 0};
    int count = 0;
    void add(char c) {
        if (count < 2) letters[count] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ++count;
    }
    bool is(char c) const { return count == 1 && letters[0] == c; }
};

int primary(char c) { return c == 'B' ? 1 : c == 'G' ? 2 : c == 'R' ? 4 : 0; }

// Colour number of one side's letters, or -1 when it names no colour. Two
// letters mix two different primaries (BG, RB, GR in either order).
int colour_number(const Side& s) {
    if (s.count == 0) return 0;
    if (s.count == 1) {
        switch (s.letters[0]) {
            case 'N': return 0;
            case 'W': return 7;
            case 'U': return 1;  // underline shows as blue on a colour screen
            case 'X': return 0;
            default: return primary(s.letters[0]) ? primary(s.letters[0]) : -1;
        }
    }
    int a = primary(s.letters[0]), b = primary(s.letters[1]);
    return s.count == 2 && a && b && a != b ? a + b : -1;
}

}  // namespace

uint8_t attribute_of_pair(std::string_view pair, uint8_t fallback) {
    bool bright = false, blink = false;
    Side fore, back;
    bool on_back = false;
    bool any = false;
    for (char c : pair) {
        if (c == ' ') continue;
        any = true;
        if (c == '+') bright = true;
        else if (c == '*') blink = true;
        else if (c == '/') on_back = true;
        else (on_back ? back : fore).add(c);
    }
    if (!any) return fallback;
    int f, b;
    if (fore.is('I')) {  // inverse
        f = 0;
        b = 7;
    } else {
        f = colour_number(fore);
        b = colour_number(back);
        if (f < 0 || b < 0) return fallback;
    }
    int attr = (f & 7) + (bright ? 8 : 0) + 16 * (b & 7) + (blink ? 128 : 0);
    return static_cast<uint8_t>(attr);
}

void ColourSetting::set(std::string_view text) {
    // The workbench switches between the same two colour strings around
    // every key: the one before is kept parsed beside the current one.
    if (text == text_) return;
    std::swap(text_, previous_text_);
    std::swap(attrs_, previous_attrs_);
    if (text != text_) parse(text);
}

void ColourSetting::parse(std::string_view text) {
    text_.assign(text);
    static constexpr std::array<uint8_t, 5> defaults = {0x07, 0x70, 0x00, 0x00, 0x70};
    std::array<std::string_view, 5> pairs;
    std::size_t count = 0, start = 0;
    while (count < pairs.size()) {
        std::size_t comma = text.find(',', start);
        pairs[count++] = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    for (std::size_t i = 0; i < 4; ++i) attrs_[i] = i < count ? attribute_of_pair(pairs[i], defaults[i]) : defaults[i];
    attrs_[Unselected] = count == 5 ? attribute_of_pair(pairs[4], attrs_[Enhanced]) : attrs_[Enhanced];
}

}  // namespace vk
