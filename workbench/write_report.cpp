/*
 * Puts failures into words: a failed write is shown at once with the C library's reason, while DOS
 * error numbers are only turned into text for the caller to use.
 */
#include "workbench/write_report.h"

#include <cerrno>
#include <cstring>

#include "dialogs/message_boxes.h"
#include "tables/xbase_data.h"

namespace velkan {

bool write_reporting(const std::string& file, const std::string& text) {
    if (vk::write_source(file, text)) return true;
    // Taken before the box opens, as calls made there may change errno.
    std::string reason = std::strerror(errno);
    vk::MSG({file + " was not written:", reason});
    return false;
}

std::string dos_error_text(int dos_error) {
    switch (dos_error) {
        case 2: return "file not found";
        case 3: return "path not found";
        case 4: return "too many open files";
        case 5: return "access denied";
        case 29: return "write fault (the disk may be full)";
        case 31: return "general failure (a file-size limit, or another fault)";
        case 32: return "in use by another program";
        // A number without its own phrase stays readable: 19 gives "DOS error 19".
        default: return "DOS error " + std::to_string(dos_error);
    }
}

}  // namespace velkan
