/*
 * Turns DOS-style names into host paths, and matches and lists files by DOS patterns. A name is
 * trimmed, freed of its drive and cut at its slashes, then resolved one part at a time against the
 * disk, since each part is looked up in the directory the earlier ones led to. The search along
 * several directories and the listing of one both rest on that resolution. No state is kept
 * between calls: a result reflects the environment, the current directory and the disk at that
 * moment.
 */
#include "formats/dospath.h"

#include "formats/textfile.h"
#include "formats/textfns.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace vk::dos {

namespace {

bool exists(const std::string& path) {
    // lstat does not follow links, so a link whose target is gone still counts as an entry and
    // keeps its name.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string join(const std::string& dir, std::string_view part) {
    if (dir.empty() || dir.back() == '/') return dir + std::string(part);
    return dir + "/" + std::string(part);
}

// The entry of dir called part, in the case it has on disk.
std::string match_entry(const std::string& dir, std::string_view part) {
    // An exact match wins without a scan, so where both DATA and data exist each can still be
    // reached by its own case.
    std::string exact = join(dir, part);
    if (exists(exact)) return std::string(part);
    DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
    // A directory that is missing or cannot be read leaves the part as given, so the path of a
    // file yet to be made still comes out.
    if (!d) return std::string(part);
    std::string found(part);
    while (dirent* e = readdir(d)) {
        if (same_ignoring_case(e->d_name, part)) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// Drive letter cut off, "\" turned into "/".
std::string posix_form(std::string_view dos_name) {
    std::string s = trimmed(dos_name);
    // The drive is dropped, not mapped: "C:\X" becomes "/X", while "A:X" becomes the relative "X".
    if (s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]))) s.erase(0, 2);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::vector<std::string> parts_of(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= s.size()) {
        std::size_t j = s.find('/', i);
        if (j == std::string::npos) j = s.size();
        // Empty parts are passed over: "/a//b/" gives "a" and "b".
        if (j > i) parts.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

bool is_wild(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// On a mismatch only the latest star is widened, by one character, and the pattern resumes behind
// it; earlier stars need no second try. With "A*C" against "ABCC" the star comes to take "B", the
// "C" then matches too early, so the star grows to "BC" and the last "C" ends both.
bool glob(std::string_view p, std::string_view n) {
    std::size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' ||
                              std::toupper(static_cast<unsigned char>(p[pi])) ==
                                  std::toupper(static_cast<unsigned char>(n[ni])))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

}  // namespace

std::string data_dir() {
    if (const char* h = std::getenv("VELKAN_HOME"); h && *h) return h;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/velkan";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/velkan";
    return "./velkan";
}

bool has_path(std::string_view name) {
    return name.find_first_of("\\/:") != std::string_view::npos;
}

std::string host_path(std::string_view dos_name, const std::string& base_dir) {
    std::string s = posix_form(dos_name);
    std::vector<std::string> parts = parts_of(s);
    std::string dir;
    std::size_t first = 0;
    if (!s.empty() && s[0] == '/') {
        if (!parts.empty() && same_ignoring_case(parts[0], "VELKAN")) {
            dir = data_dir();
            first = 1;
        } else {
            dir = "/";
        }
    } else {
        dir = base_dir.empty() ? "." : base_dir;
    }
    for (std::size_t i = first; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p == ".") continue;
        // Each part is looked up in the directory built so far. ".." is appended as it stands, not
        // folded, so the host resolves it, links included.
        dir = join(dir, p == ".." ? p : match_entry(dir, p));
    }
    // A result under the current directory loses its "./"; "." alone is too short to be cut and
    // stays.
    if (dir.size() > 2 && dir.compare(0, 2, "./") == 0) dir.erase(0, 2);
    return dir;
}

std::string default_dir(std::string_view dos_dir) {
    if (trimmed(dos_dir).empty()) return ".";
    return host_path(dos_dir);
}

std::vector<std::string> search_dirs(std::string_view search_path) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= search_path.size()) {
        std::size_t end = search_path.find_first_of(";,", from);
        if (end == std::string_view::npos) end = search_path.size();
        std::string dir = trimmed(search_path.substr(from, end - from));
        // A relative entry is taken from the current directory, not from the base_dir that
        // found_path is given.
        if (!dir.empty()) out.push_back(host_path(dir));
        from = end + 1;
    }
    return out;
}

std::string found_path(std::string_view dos_name, const std::string& base_dir, std::string_view search_path) {
    if (has_path(dos_name)) return host_path(dos_name);
    std::string first = host_path(dos_name, base_dir);
    struct stat st;
    if (stat(first.c_str(), &st) == 0 || search_path.empty()) return first;
    for (const std::string& dir : search_dirs(search_path)) {
        std::string there = host_path(dos_name, dir);
        if (stat(there.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return there;
    }
    return first;
}

std::string with_extension(std::string_view name, std::string_view ext) {
    std::string s = trimmed(name);
    std::size_t last = s.find_last_of("\\/:");
    std::size_t dot = s.rfind('.');
    // A dot before the last separator belongs to a directory: "A.B\NAME" gets the extension,
    // "NAME." does not.
    if (dot == std::string::npos || (last != std::string::npos && dot < last)) s += "." + std::string(ext);
    return s;
}

std::string base_name(std::string_view name) {
    std::string s = trimmed(name);
    std::size_t last = s.find_last_of("\\/:");
    if (last != std::string::npos) s.erase(0, last + 1);
    // The first dot counts here, so "A.B.C" gives "A".
    std::size_t dot = s.find('.');
    if (dot != std::string::npos) s.erase(dot);
    upper_in_place(s);
    return s;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
    // glob would ask for a dot, and names such as "README" would be missed.
    if (pattern == "*.*") return true;
    if (glob(pattern, name)) return true;
    // "NAME.*" also matches NAME with no extension, as on DOS.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return glob(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

std::vector<std::string> directory(std::string_view dos_pattern) {
    std::string s = posix_form(dos_pattern);
    std::size_t slash = s.rfind('/');
    std::string pattern = slash == std::string::npos ? s : s.substr(slash + 1);
    std::string dir = slash == std::string::npos ? "." : host_path(s.substr(0, slash + 1).empty() ? "/" : s.substr(0, slash + 1));
    // With the only separator in front, the directory is the root and the rest is the pattern; so
    // "\VELKAN" without a closing separator names an entry of the root.
    if (slash == 0) dir = "/";
    if (pattern.empty()) pattern = "*.*";
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == ".." || is_leftover_file(n)) continue;
        if (!(is_wild(pattern) ? wildcard_match(pattern, n) : same_ignoring_case(pattern, n))) continue;
        struct stat st;
        if (stat(join(dir, n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::string curdir() {
    std::string buf(4096, '\0');
    // The root and a failure, such as a path too long for the buffer, both give an empty text.
    if (!getcwd(buf.data(), buf.size())) return "";
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    std::string out;
    for (std::size_t i = 1; i < buf.size(); ++i) out += buf[i] == '/' ? '\\' : buf[i];
    return out;
}

}  // namespace vk::dos
