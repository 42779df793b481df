// DOS file names on a POSIX disk: "\" and "/" both separate, names match
// existing files without regard to case, "*" and "?" match as on DOS, and
// "\VELKAN" is the data directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vk::dos {

// The directory that stands for "\VELKAN": $VELKAN_HOME, else
// $XDG_DATA_HOME/velkan, else ~/.local/share/velkan.
std::string data_dir();

// True when the name carries a directory or a drive ("\X", "A:X", "d/x").
bool has_path(std::string_view name);

// The host path of a DOS name. A relative name is taken from base_dir (a
// host directory; "." is the current one); an absolute one from the host's
// root, except that "\VELKAN\..." lies in the data directory. Each part
// that matches an existing entry without regard to case takes that
// entry's own name; the others stay as given.
std::string host_path(std::string_view dos_name, const std::string& base_dir = ".");

// The host directory of a SET DEFAULT value: "" the current directory,
// anything else a DOS directory name as host_path resolves it.
std::string default_dir(std::string_view dos_dir);

// The host directories of a SET PATH list: DOS directory names separated
// by ';' or ',', blanks around each ignored, empty ones left out.
std::vector<std::string> search_dirs(std::string_view search_path);

// The host path of a file to be read: from base_dir (as host_path), else
// from the first directory of the search path that has it. When none has
// it, base_dir's path, so that an error names the first place looked in.
// A name that carries a directory is taken as host_path takes it.
std::string found_path(std::string_view dos_name, const std::string& base_dir, std::string_view search_path);

// The name with ".EXT" added when its last part has no extension.
std::string with_extension(std::string_view name, std::string_view ext);

// The last part of the name without its extension, upper case: the alias
// a table opened by that name is known by.
std::string base_name(std::string_view name);

// DOS wildcard match without regard to case; "*.*" matches every name,
// with or without an extension.
bool wildcard_match(std::string_view pattern, std::string_view name);

// The regular files that match the last part of a DOS pattern in the
// directory it names (relative to the current one), as named on disk,
// sorted by name.
std::vector<std::string> directory(std::string_view dos_pattern);

// CURDIR(): the current directory without its leading "/" and with "\"
// between its parts; "" at the root.
std::string curdir();

}  // namespace vk::dos
