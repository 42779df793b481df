// What a project's .editorconfig files say about a file, read with the
// EditorConfig library: only the properties VELKAN acts on.
#pragma once

#include <string>

namespace vk {

struct EditorConfig {
    std::string end_of_line;           // "lf", "crlf", "cr", or "" when not set
    std::string insert_final_newline;  // "true", "false", or ""
    bool any() const { return !end_of_line.empty() || !insert_final_newline.empty(); }
};

// The properties that apply to the file at this host path (which need not
// exist yet); none when no .editorconfig covers it or one cannot be read.
EditorConfig editorconfig_for(const std::string& host_path);

}  // namespace vk
