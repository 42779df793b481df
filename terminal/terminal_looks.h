// Colours and video attributes as the terminal is told them: the change
// from what it has to what a cell needs, in as few bytes as its strings
// allow. Where they are ANSI SGR sequences, one sequence carries every
// part of a change; otherwise the terminal's own strings go one by one.
#pragma once

#include <array>
#include <string>

#include "terminal/cell_look.h"
#include "terminal/terminal_strings.h"

namespace vk {

struct Look {
    int fg = -1, bg = -1;  // -1: the terminal's own colour
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Look&) const = default;
    bool is_default() const { return fg < 0 && bg < 0 && !bold && !blink && !reverse; }
};

// What the terminal is told for a cell's look (a monochrome one gets no colours).
Look terminal_look(const CellLook& look, Palette palette);

class LookChanges {
public:
    LookChanges() = default;
    explicit LookChanges(const TerminalStrings& strings);
    // Appends what takes the terminal from `from` (unknown when !known) to `to`.
    void append(std::string& out, const Look& from, bool known, const Look& to) const;
    std::size_t cost(const Look& from, bool known, const Look& to) const;
    bool combined() const { return ansi_; }

private:
    bool ansi_ = false;
    std::array<std::string, 16> fg_, bg_;  // SGR parameters when combined, else whole strings
    std::string sgr0_, bold_, blink_, rev_;
};

}  // namespace vk
