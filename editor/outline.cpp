/*
 * Walks the editor's lines and collects those the lexer takes for routine headers, each with its
 * name and its index.
 */
#include "editor/outline.h"

#include <string_view>

#include "syntax/lexer.h"

namespace velkan {

std::vector<OutlineEntry> outline(const vk::edit::TextLines& text) {
    std::vector<OutlineEntry> out;
    for (std::size_t l = 0; l < text.count(); ++l) {
        // After a soft break this line is the rest of the one above, even if it begins with
        // PROCEDURE.
        if (l > 0 && text[l - 1].end == vk::edit::Break::Soft) continue;
        std::string_view line = text[l].text;
        vk::syntax::RoutineHeader h;
        if (vk::syntax::routine_header(line, h))
            out.push_back({std::string(line.substr(h.name_begin, h.name_end - h.name_begin)), l});
    }
    return out;
}

}  // namespace velkan
