// Marked blocks: the text between the first two markers (character 222).
#pragma once

#include <string>
#include <string_view>

namespace velkan {

inline constexpr char kMarker = '\xDE';

// The block of a text, with soft line breaks turned into CR LF; empty when
// the text has fewer than two markers.
std::string marked_block(std::string_view text);
// The text with every marker removed.
std::string without_markers(std::string_view text);

}  // namespace velkan
