// Marked blocks: the text between the first two markers (character 222).
#pragma once

#include <string>
#include <string_view>

namespace velkan {

inline constexpr char kMarker = '\xDE';

// The block of a text, without its soft line breaks, so that a wrapped line
// is copied as the one line it was typed as; empty when the text has fewer
// than two markers.
std::string marked_block(std::string_view text);
// The text with every marker removed.
std::string without_markers(std::string_view text);

}  // namespace velkan
