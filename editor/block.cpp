/*
 * Works on text in which a pair of kMarker characters encloses a block: extracts the block,
 * removes it or just the markers, and locates the first marker.
 */
#include "editor/block.h"

#include <algorithm>

#include "toolkit/utils.h"
#include "formats/textfns.h"
#include "core/source_file.h"
#include "tables/xbase_data.h"

namespace velkan {

std::string marked_block(std::string_view text) {
    std::string marker(1, kMarker);
    int start = vk::at(marker, text) + 1;  // 1 when there is no marker
    int end = vk::ATNEXT(marker, text, 2);
    // With markers at positions 3 and 6, start is 4 and the count 2; adjacent markers give 0, an
    // empty block.
    int count = end - start;
    if (count <= 0) return "";
    return vk::without_soft_breaks(vk::substr(text, start, count));
}

std::string without_markers(std::string_view text) { return vk::strtran(text, std::string(1, kMarker)); }

std::string without_block(std::string_view text) {
    std::size_t first = text.find(kMarker);
    std::size_t second = first == std::string_view::npos ? first : text.find(kMarker, first + 1);
    // Fewer than two markers enclose nothing, so the text stays and only a lone marker goes.
    if (second == std::string_view::npos) return without_markers(text);
    std::string rest(text.substr(0, first));
    rest += text.substr(second + 1);
    return without_markers(rest);
}

TextPlace first_marker(std::string_view text) {
    std::size_t at = text.find(kMarker);
    if (at == std::string_view::npos) return {};
    std::string_view before = text.substr(0, at);
    std::size_t line_start = before.rfind('\n');
    line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
    int lines = static_cast<int>(std::count(before.begin(), before.end(), '\n'));
    // Lines count from 1, columns from 0: a marker right after "ab\ncd" gives {2, 2}.
    return {lines + 1, static_cast<int>(at - line_start)};
}

}  // namespace velkan
