/*
 * Builds the title from the program's name, description and variable count, trimming the first two
 * so that stored padding does not widen the brackets.
 */
#include "editor/title_line.h"

#include "formats/textfns.h"
#include "core/xbase.h"
#include "editor/program_record.h"

namespace velkan {

std::string title_line(std::string_view prgname, std::string_view prgdes, int variables) {
    return "[" + vk::trim(prgname) + "]   [" + vk::trim(prgdes) + "]  [" + std::to_string(variables) +
           " Variables]";
}

void draw_title_line() {
    vk::SAY(0, 2, title_line(program_name(), program_description(), variable_count()));
}

}  // namespace velkan
