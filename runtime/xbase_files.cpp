// The file half of xbase_data.h: whole-file text, directories, memory
// files and the status of the last file operation.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "formats/data_error.h"
#include "runtime/data/data_raise.h"
#include "formats/dospath.h"
#include "formats/memfile.h"
#include "formats/textfile.h"
#include "runtime/data/workarea.h"
#include "formats/dates.h"
#include "runtime/xbase_data.h"

namespace vk {

namespace {

// Host path of a file named relative to the current directory.
std::string here(std::string_view name) { return dos::host_path(name); }

// Host path of a file that, named without a path, lies in the default
// directory.
std::string in_default(std::string_view name) {
    // A name with a path is taken as it stands, so the SET DEFAULT directory has a say for plain
    // names alone.
    if (dos::has_path(name)) return dos::host_path(name);
    return dos::host_path(name, dos::default_dir(rt().settings().default_dir));
}

bool is_file(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a regular file counts as one, while a directory does not; a
    // failing stat means no file.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Takes an errno value, 0 for success, and stores it as a DOS error number. Callers pass errno
// straight after the failing call, before another call can change it.
void set_status(int err) { rt().areas().set_file_status(dos_error_of(err), false); }

}  // namespace

std::string MEMOREAD(std::string_view file) {
    // The bytes are read whole before anything is decided. An unreadable file gives "" just as an
    // empty text would, so the status set here is what tells the two apart.
    auto bytes = read_whole_file(here(file));
    if (!bytes) {
        set_status(errno);
        return "";
    }
    set_status(0);
    return memo_text_of(std::move(*bytes));
}

bool MEMOWRIT(std::string_view file, std::string_view text) {
    std::string bytes(text);
    // The end mark goes on a copy, so the caller's text is untouched and the file is one byte
    // longer than it: three characters make four bytes.
    bytes += '\x1a';
    bool ok = write_file_atomically(here(file), bytes);
    set_status(ok ? 0 : errno);
    return ok;
}

SourceText read_source(std::string_view file) { return read_source_file(here(file)); }

// Unlike MEMOWRIT, this adds no end mark of its own and leaves the form of the file to
// write_source_file.
bool write_source(std::string_view file, std::string_view text) {
    bool ok = write_source_file(here(file), text);
    set_status(ok ? 0 : errno);
    return ok;
}

std::string MEMOLINE(std::string_view text, int width, int n) { return memoline(text, width, n); }
int MLCOUNT(std::string_view text, int width) { return mlcount(text, width); }
std::string HARDCR(std::string_view text) { return hardcr(text); }

bool FILE(std::string_view name) {
    // A skeleton asks whether any file matches it.
    if (name.find_first_of("*?") != std::string_view::npos) return !dos::directory(name).empty();
    // Leftover files count as absent even when they are on disk. The test comes before both
    // look-ups, so it holds for plain names and for names with a path.
    if (is_leftover_file(name)) return false;
    if (dos::has_path(name)) return is_file(dos::host_path(name));
    return is_file(rt().areas().found_path(std::string(name), nullptr)) || is_file(here(name));
}

int ADIR(std::string_view pattern, const Value& names, const Value& sizes, const Value& dates) {
    std::vector<std::string> found = dos::directory(pattern);
    std::string s(pattern);
    std::replace(s.begin(), s.end(), '\\', '/');
    std::size_t slash = s.rfind('/');
    std::string dir = slash == std::string::npos ? "." : dos::host_path(s.substr(0, slash + 1));
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (names.is_array() && i < names.arr().size()) names.arr()[i] = Value(found[i]);
        // The file is asked about only when a size or date has a place to go, which spares a stat
        // for each file when only names or the count are wanted.
        if ((sizes.is_array() && i < sizes.arr().size()) || (dates.is_array() && i < dates.arr().size())) {
            // Zeroed first, so a file that vanished since the listing gets size 0 instead of stray
            // memory.
            struct stat st {};
            stat((dir + "/" + found[i]).c_str(), &st);
            if (sizes.is_array() && i < sizes.arr().size()) sizes.arr()[i] = Value(static_cast<double>(st.st_size));
            if (dates.is_array() && i < dates.arr().size()) {
                time_t t = st.st_mtime;
                struct tm tmv;
                localtime_r(&t, &tmv);
                // The C library counts years from 1900 and months from 0: March 2024 arrives as
                // 124 and 2, and goes on as 2024 and 3.
                dates.arr()[i] = Value(date_from_civil(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday));
            }
        }
    }
    // Counts the files found, not the elements filled: ten matches with arrays of four still
    // return 10.
    return static_cast<int>(found.size());
}

std::string CURDIR() { return dos::curdir(); }

namespace {

int available_kilobytes() {
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long page = sysconf(_SC_PAGESIZE);
    // Worked out as double so that the product cannot overflow a long. sysconf gives -1 when it
    // does not know, which counts as 0. For example, 262144 pages of 4096 bytes are 1048576
    // kilobytes, reported as 9999.
    double kb = pages > 0 && page > 0 ? static_cast<double>(pages) * static_cast<double>(page) / 1024.0 : 0;
    struct rlimit lim;
    if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY)
        kb = std::min(kb, static_cast<double>(lim.rlim_cur) / 1024.0);
    return static_cast<int>(std::min(kb, 9999.0));
}

}  // namespace

// The editor shows the figure after every key: the system is asked at
// most once a second.
int MEMORY(int) {
    Runtime::MemoryReading& last = rt().memory_reading();
    double now = rt().clock().seconds();
    // A negative figure means nothing has been read yet. A clock that stands before the last
    // reading also forces a new one, or the old figure would stay until the clock caught up.
    if (last.kilobytes < 0 || now - last.at >= 1.0 || now < last.at) last = {now, available_kilobytes()};
    return last.kilobytes;
}

int DOSERROR() { return rt().areas().dos_error(); }
bool NETERR() { return rt().areas().net_error(); }

namespace {

// A memory file to restore, also from the SET PATH directories.
std::string mem_path(std::string_view file) { return rt().areas().found_path(std::string(file), "MEM"); }

std::vector<SavedVar> read_mem(const std::string& path) {
    auto bytes = read_whole_file(path);
    // errno still belongs to the failed read here. The failure travels as an exception, which
    // RESTORE_FROM and RESTORE_IF_READABLE each handle in their own way.
    if (!bytes) throw open_failure(path, errno);
    return parse_mem(*bytes, path);
}

// The variables of a file become the values of those visible, or privates.
void restore(Runtime& r, std::vector<SavedVar>& vars) {
    // Called once the whole file has been read and parsed, so the status is cleared before the
    // variables change. The values are moved out, and the list is spent afterwards.
    r.areas().set_file_status(0, false);
    for (SavedVar& v : vars) {
        if (Value* existing = r.vars().find_var(v.name))
            *existing = std::move(v.value);
        else
            r.vars().declare_private(v.name, std::move(v.value));
    }
}

}  // namespace

void RESTORE_FROM(std::string_view file) {
    Runtime& r = rt();
    const std::string path = mem_path(file);
    std::vector<SavedVar> vars;
    // Only the reading runs inside the file step. When the step reports failure, no variable has
    // been touched.
    if (run_file_step(r, "RESTORE", [&] { vars = read_mem(path); })) restore(r, vars);
}

// The quiet form of RESTORE_FROM: a DataError while reading gives false, with the variables as
// they were, instead of going through run_file_step. Other exceptions pass through to the caller.
bool RESTORE_IF_READABLE(std::string_view file) {
    std::vector<SavedVar> vars;
    try {
        vars = read_mem(mem_path(file));
    } catch (const DataError&) {
        return false;
    }
    restore(rt(), vars);
    return true;
}

void SAVE_TO(std::string_view file, std::string_view like) {
    Runtime& r = rt();
    std::string path = in_default(dos::with_extension(file, "MEM"));
    std::vector<std::string> names = r.vars().public_names();
    // Sorted, so the same variables are handed on in the same order each time.
    std::sort(names.begin(), names.end());
    std::vector<SavedVar> vars;
    for (const std::string& n : names) {
        // An empty pattern selects as much as "*" does.
        if (!dos::wildcard_match(like.empty() ? "*" : like, n)) continue;
        if (Value* p = r.vars().find_var(n)) vars.push_back({n, *p});
    }
    // The values are copied and formatted before the file step begins, so the step has nothing to
    // do but write the finished bytes.
    std::string bytes = format_mem(vars);
    run_file_step(r, "SAVE", [&] {
        if (!write_file_atomically(path, bytes))
            throw DataError(DataError::Kind::Write, path, "write error: " + path, dos_error_of(errno));
    });
}

}  // namespace vk
