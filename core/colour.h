// Colour strings: up to five fore/back pairs (standard, enhanced, border,
// background, unselected) turned into PC attribute bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vk {

// One pair such as "W+/RB" or "n/w*": letters N B G BG R RB GR W in either
// case, "+" bright (on either side, it belongs to the foreground), "*" blink.
// Returns the attribute byte: foreground + 16 * background (+128 blink).
uint8_t attribute_of_pair(std::string_view pair, uint8_t fallback);

class ColourSetting {
public:
    enum Slot { Standard, Enhanced, Border, Background, Unselected };

    ColourSetting() {
        parse("");
        previous_attrs_ = attrs_;
    }
    // SET COLOR TO text; "" is the default colour. Empty pairs keep their
    // default; the unselected pair is the enhanced one unless given.
    void set(std::string_view text);
    const std::string& text() const { return text_; }
    uint8_t attr(Slot s) const { return attrs_[s]; }
    uint8_t standard() const { return attrs_[Standard]; }
    uint8_t enhanced() const { return attrs_[Enhanced]; }
    uint8_t unselected() const { return attrs_[Unselected]; }

private:
    void parse(std::string_view text);

    std::string text_;
    std::array<uint8_t, 5> attrs_{};
    std::string previous_text_;
    std::array<uint8_t, 5> previous_attrs_{};
};

}  // namespace vk
