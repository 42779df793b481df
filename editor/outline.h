// The outline of a program: its PROCEDURE and FUNCTION lines, in text order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui/edit/text_lines.h"

namespace velkan {

struct OutlineEntry {
    std::string name;
    std::size_t line;  // from 0
};

// A line that opens a routine as the language reads it (PROCEDURE or
// FUNCTION, whole or cut to four letters, maybe after STATIC, INIT or
// EXIT, then a name); lines that only continue a soft-wrapped one do not count.
std::vector<OutlineEntry> outline(const vk::edit::TextLines& text);

}  // namespace velkan
