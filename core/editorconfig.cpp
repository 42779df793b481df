/*
 * Asks the EditorConfig library about one path and copies two properties out in lower case; a
 * failure at any step leaves both empty, which reads as not set.
 */
#include "core/editorconfig.h"

#include <editorconfig/editorconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vk {

namespace {

// A null pointer becomes an empty string; the unsigned char parameter keeps tolower defined for
// bytes above 127.
std::string lowered(const char* s) {
    std::string out(s ? s : "");
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

EditorConfig editorconfig_for(const std::string& host_path) {
    EditorConfig out;
    std::error_code ec;
    // The library rejects relative paths, and the file itself need not exist.
    std::filesystem::path full = std::filesystem::absolute(host_path, ec);
    if (ec) return out;
    editorconfig_handle h = editorconfig_handle_init();
    if (!h) return out;
    // A file that cannot be parsed is as good as none: the other rules apply.
    if (editorconfig_parse(full.lexically_normal().c_str(), h) == 0) {
        int n = editorconfig_handle_get_name_value_count(h);
        for (int i = 0; i < n; ++i) {
            const char* name = nullptr;
            const char* value = nullptr;
            editorconfig_handle_get_name_value(h, i, &name, &value);
            std::string key = lowered(name);
            if (key == "end_of_line") out.end_of_line = lowered(value);
            if (key == "insert_final_newline") out.insert_final_newline = lowered(value);
        }
    }
    // Reached whether or not parsing succeeded; the name and value pointers die here, hence the
    // copies.
    editorconfig_handle_destroy(h);
    return out;
}

}  // namespace vk
