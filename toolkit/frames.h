// Frame strings in code page 437: the corners and edges clockwise from the
// top-left (top-left, top, top-right, right, bottom-right, bottom,
// bottom-left, left), then an optional fill character.
#pragma once

#include <string_view>

namespace vk {

inline constexpr std::string_view kSingleFrame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
inline constexpr std::string_view kDoubleFrame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
inline constexpr std::string_view kDefaultBoxFrame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ";

}  // namespace vk
