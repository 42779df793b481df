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
// The text without its block (from the first marker to the second) and
// without any marker; with fewer than two markers only the markers go.
std::string without_block(std::string_view text);

// Where the first marker stands: line from 1, column from 0, as the editor
// counts them (a soft line break ends a line too). Line 0 when there is none.
struct TextPlace {
    int line = 0;
    int col = 0;
};
TextPlace first_marker(std::string_view text);

}  // namespace velkan
