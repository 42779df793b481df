/*
 * Lists, erases, renames, copies and types files by their host paths. Commands that change files
 * ask table_in_use about the paths they would change before touching them. Failures of the system
 * calls go through failed(), which raises the error and gives the false that the command returns.
 * The listing and TYPE build no text to return: they pass finished lines, without line ends, to
 * the caller's LineSink.
 */
#include "tables/ops/file_commands.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/binio.h"
#include "formats/dospath.h"
#include "formats/textfile.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "tables/ops/transfer.h"

namespace vk {

namespace {

struct Entry {
    std::string name;
    uint64_t size = 0;
};

// A directory that cannot be opened gives an empty list, not an error, so the listing then reports
// 0 files.
std::vector<Entry> matching(const std::string& dir, std::string_view skeleton) {
    std::vector<Entry> out;
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == ".." || !dos::wildcard_match(skeleton, n)) continue;
        struct stat st{};
        // stat() follows links, so a link to a regular file is listed with that file's size.
        // Directories, and entries that cannot be examined, are passed over.
        if (stat((dir + "/" + n).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        out.push_back({n, static_cast<uint64_t>(st.st_size)});
    }
    closedir(d);
    // readdir() promises no order, so the names are sorted by their bytes to make listings
    // repeatable.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

// Text that is already too wide is returned whole, never cut, so a long number pushes its line out
// but stays correct.
std::string right_aligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A table's record count and last update from its header, as any reader
// sees them; a file too short for a header shows neither.
std::string table_line(const std::string& path, const Entry& e) {
    std::string records, updated;
    bin::Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    unsigned char h[8];
    if (fd.ok() && bin::read_at(fd.get(), h, sizeof h, 0)) {
        // The count is stored low byte first: bytes 44, 1, 0, 0 give 44 + 256 = 300. The top byte
        // is made unsigned before the shift, since a value of 128 or more would not fit a signed
        // int.
        uint32_t n = h[4] | h[5] << 8 | h[6] << 16 | static_cast<uint32_t>(h[7]) << 24;
        records = std::to_string(n);
        // Bytes 1 to 3 are year, month and day, shown month first: 126, 3, 9 becomes "03/09/26".
        updated = two(h[2]) + "/" + two(h[3]) + "/" + two(h[1] % 100);
    }
    // Pads the name to 18 columns, with at least one blank after a longer name so that it never
    // runs into the count.
    std::string name = e.name + std::string(e.name.size() < 18 ? 18 - e.name.size() : 1, ' ');
    return name + right_aligned(records, 9) + "    " + (updated.empty() ? std::string(8, ' ') : updated) + right_aligned(std::to_string(e.size), 11);
}

// Always returns false, so a command can raise the error and leave in one return statement.
bool failed(Runtime& rt, const char* command, const std::string& what, const std::string& path) {
    raise_error(rt, RunError{kOpenError, what + " (" + path + ")", command, {Value(path)}});
    return false;
}

}  // namespace

// An empty skeleton means the table listing, with record counts and dates; any other gives bare
// names, five to a line. The totals that follow are the same for both.
void list_directory(const std::string& host_dir, std::string_view skeleton, const LineSink& out) {
    const bool tables = skeleton.empty();
    std::vector<Entry> found = matching(host_dir, tables ? "*.DBF" : skeleton);
    uint64_t bytes = 0;
    if (tables) {
        out("Database Files    # Records    Last Update    Size");
        for (const Entry& e : found) out(table_line(host_dir + "/" + e.name, e));
    } else {
        std::string line;
        for (std::size_t i = 0; i < found.size(); ++i) {
            line += found[i].name + std::string(found[i].name.size() < 16 ? 16 - found[i].name.size() : 1, ' ');
            // A line goes out after its fifth name or after the last name of all, so 12 names make
            // lines of 5, 5 and 2.
            if (i % 5 == 4 || i + 1 == found.size()) {
                out(line.substr(0, line.find_last_not_of(' ') + 1));
                line.clear();
            }
        }
    }
    for (const Entry& e : found) bytes += e.size;
    out("");
    out(right_aligned(std::to_string(bytes), 10) + " bytes in " + right_aligned(std::to_string(found.size()), 5) + " files.");
    struct statvfs vfs{};
    // The block count is widened to 64 bits before it is multiplied. If the system cannot tell the
    // free space, the line is left out.
    if (statvfs(host_dir.c_str(), &vfs) == 0)
        out(right_aligned(std::to_string(static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize), 10) + " bytes remaining on drive.");
}

bool erase_file(Runtime& rt, const std::string& host_path) {
    if (table_in_use(rt, host_path, "ERASE")) return false;
    if (unlink(host_path.c_str()) == 0) return true;
    return failed(rt, "ERASE", errno == ENOENT ? "file does not exist" : std::strerror(errno), host_path);
}

bool rename_file(Runtime& rt, const std::string& from, const std::string& to) {
    if (table_in_use(rt, from, "RENAME") || table_in_use(rt, to, "RENAME")) return false;
    struct stat st{};
    if (stat(from.c_str(), &st) != 0) return failed(rt, "RENAME", "file does not exist", from);
    // rename() replaces an existing target without a word, so the target is looked for first and
    // its presence is an error.
    if (stat(to.c_str(), &st) == 0) return failed(rt, "RENAME", "file already exists", to);
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    return failed(rt, "RENAME", std::strerror(errno), from);
}

bool copy_file(Runtime& rt, const std::string& from, const std::string& to) {
    // Only the target is checked, as the source is just read.
    if (table_in_use(rt, to, "COPY FILE")) return false;
    bin::Fd in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.ok()) return failed(rt, "COPY FILE", errno == ENOENT ? "file does not exist" : std::strerror(errno), from);
    struct stat st{};
    // Opening a directory for reading can succeed, so the type is checked on the open descriptor,
    // before the writer for the target is made.
    if (fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return failed(rt, "COPY FILE", "not a file", from);
    AtomicFileWriter out(to);
    std::vector<char> piece(64 * 1024);
    for (;;) {
        ssize_t n = read(in.get(), piece.data(), piece.size());
        // A read broken off by a signal is tried again. A short read is normal: the n bytes that
        // came are appended, and only 0 means the end of the file.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(rt, "COPY FILE", std::string("read error: ") + std::strerror(errno), from);
        if (n == 0) break;
        out.append(std::string_view(piece.data(), static_cast<std::size_t>(n)));
    }
    if (!out.commit()) return failed(rt, "COPY FILE", std::string("cannot write: ") + std::strerror(errno), to);
    return true;
}

bool type_file(Runtime& rt, const std::string& host_path, const LineSink& out) {
    bin::Fd fd(open(host_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) return failed(rt, "TYPE", "open error", host_path);
    std::string text = bin::read_all(fd.get());
    // Text files of DOS programs may end with a Ctrl-Z byte; the first one ends the text, and
    // whatever follows it is not shown.
    if (std::size_t eof = text.find('\x1a'); eof != std::string::npos) text.resize(eof);
    std::size_t start = 0;
    // "a\r\nb\n" gives the lines "a" and "b": a final line end adds no empty line, while an empty
    // line in the middle is still sent.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t stop = end == std::string::npos ? text.size() : end;
        std::size_t len = stop - start;
        // Just one carriage return before the line end is dropped. The length test keeps an empty
        // line from looking at the byte before its start.
        if (len > 0 && text[stop - 1] == '\r') --len;
        out(std::string_view(text).substr(start, len));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace vk
