// Places in a file's text as written: lines and columns count from 1,
// before ';' joins lines and #define replaces names.
#pragma once

#include <compare>

namespace vk::lang {

struct Position {
    int line = 0, col = 0;
    friend auto operator<=>(const Position&, const Position&) = default;
};

// From begin up to (not including) end.
struct Range {
    Position begin, end;
    bool contains(Position p) const { return begin <= p && p < end; }
    friend bool operator==(const Range&, const Range&) = default;
};

}  // namespace vk::lang
