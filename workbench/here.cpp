/*
 * Maps a DOS name to a host path; a directory or failed look-up gives false.
 */
#include "workbench/here.h"

#include <filesystem>

#include "formats/dospath.h"

namespace velkan {

bool exists_here(std::string_view dos_name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(vk::dos::host_path(dos_name), ec);
}

}  // namespace velkan
