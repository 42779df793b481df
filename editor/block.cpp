#include "editor/block.h"

#include "toolkit/utils.h"
#include "formats/textfns.h"
#include "core/source_file.h"
#include "tables/xbase_data.h"

namespace velkan {

std::string marked_block(std::string_view text) {
    std::string marker(1, kMarker);
    int start = vk::at(marker, text) + 1;  // 1 when there is no marker
    int end = vk::ATNEXT(marker, text, 2);
    int count = end - start;
    if (count <= 0) return "";
    return vk::without_soft_breaks(vk::substr(text, start, count));
}

std::string without_markers(std::string_view text) { return vk::strtran(text, std::string(1, kMarker)); }

}  // namespace velkan
