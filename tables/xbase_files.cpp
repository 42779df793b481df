// The file half of xbase_data.h: whole-file text, directories, memory
// files and the status of the last file operation.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "formats/data_error.h"
#include "tables/data_raise.h"
#include "formats/dospath.h"
#include "formats/memfile.h"
#include "formats/textfile.h"
#include "formats/textfns.h"
#include "tables/workarea.h"
#include "formats/dates.h"
#include "tables/xbase_data.h"

namespace vk {

namespace {

// Host path of a file named relative to the current directory.
std::string here(std::string_view name) { return dos::host_path(name); }

// Host path of a file that, named without a path, lies in the default
// directory.
std::string in_default(std::string_view name) {
    // A name that carries its own path bypasses SET DEFAULT; only a plain name is placed in that
    // directory.
    if (dos::has_path(name)) return dos::host_path(name);
    return dos::host_path(name, dos::default_dir(rt().settings().default_dir));
}

// stat follows symbolic links, so a link to a regular file counts, while a directory or a missing
// name does not.
bool is_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Records a host errno in the DOS numbering that DOSERROR() reports; callers pass 0 after a
// success. The false resets what NETERR() reports, so a lock refused earlier no longer shows.
void set_status(int err) { rt().areas().set_file_status(dos_error_of(err), false); }

}  // namespace

std::string MEMOREAD(std::string_view file) {
    auto bytes = read_whole_file(here(file));
    if (!bytes) {
        // errno is taken straight after the failed read, before another call can change it. An
        // empty file gives "" too, so DOSERROR() is what tells the two apart.
        set_status(errno);
        return "";
    }
    set_status(0);
    return memo_text_of(std::move(*bytes));
}

bool MEMOWRIT(std::string_view file, std::string_view text) {
    std::string bytes(text);
    // The end mark goes onto a copy of the text, so even an empty text makes a file of one byte.
    bytes += '\x1a';
    bool ok = write_file_atomically(here(file), bytes);
    set_status(ok ? 0 : errno);
    return ok;
}

// Unlike write_source, this records no status of its own; a refusal travels in the returned
// SourceText.
SourceText read_source(std::string_view file) { return read_source_file(here(file)); }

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
    // Refused before any directory is looked in, so a plain or pathed name of this kind counts as
    // absent even when the file is on the disk.
    if (is_leftover_file(name)) return false;
    if (dos::has_path(name)) return is_file(dos::host_path(name));
    // The current directory is tried only when the path found by the work areas is no regular
    // file.
    return is_file(rt().areas().found_path(std::string(name), nullptr)) || is_file(here(name));
}

namespace {

// Puts v at entry i of the array, when there is one and it reaches.
void put_entry(const Value& array, std::size_t i, Value v) {
    // An argument left out arrives as a default Value, which is no array, and is skipped here;
    // entries past the array's end are dropped, not appended.
    if (array.is_array() && i < array.arr().size()) array.arr()[i] = std::move(v);
}

std::string file_time(time_t t) {
    struct tm tmv;
    localtime_r(&t, &tmv);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
    return buf;
}

// The directory test comes first, so a directory is "D" whether or not it can be written. access
// asks about this process's rights, not the mode bits alone: the same file can be "A" for one user
// and "RA" for another.
std::string file_attributes(const struct stat& st, const std::string& path) {
    if (S_ISDIR(st.st_mode)) return "D";
    return access(path.c_str(), W_OK) == 0 ? "A" : "RA";
}

}  // namespace

int ADIR(std::string_view pattern, const Value& names, const Value& sizes, const Value& dates, const Value& times,
         const Value& attributes) {
    std::string s(pattern.empty() ? std::string_view("*.*") : pattern);
    std::vector<std::string> found = dos::directory(s);
    std::replace(s.begin(), s.end(), '\\', '/');
    std::size_t slash = s.rfind('/');
    std::string dir = slash == std::string::npos ? "." : dos::host_path(s.substr(0, slash + 1));
    for (std::size_t i = 0; i < found.size(); ++i) {
        put_entry(names, i, Value(found[i]));
        std::string path = dir + "/" + found[i];
        struct stat st {};
        // A file gone since the listing keeps its name entry and its place in the count; its
        // entries in the other arrays stay as the caller left them.
        if (stat(path.c_str(), &st) != 0) continue;
        time_t t = st.st_mtime;
        struct tm tmv;
        localtime_r(&t, &tmv);
        put_entry(sizes, i, Value(static_cast<double>(st.st_size)));
        put_entry(dates, i, Value(date_from_civil(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday)));
        put_entry(times, i, Value(file_time(t)));
        put_entry(attributes, i, Value(file_attributes(st, path)));
    }
    return static_cast<int>(found.size());
}

std::string CURDIR() { return dos::curdir(); }

namespace {

// Free physical memory, held down to the process's address space limit when one is set. 2000 free
// pages of 4096 bytes give 8000; 500000 pages give 2000000, cut to 9999 before the cast so that a
// large figure cannot overflow the int. Page figures the system does not supply count as 0.
int available_kilobytes() {
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long page = sysconf(_SC_PAGESIZE);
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
    // A negative figure forces a reading, and so does a clock that now reads earlier than the last
    // one: without that test the old figure would stand until the clock had caught up.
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
    if (!bytes) throw open_failure(path, errno);
    return parse_mem(*bytes, path);
}

// The variables of a file become the values of those visible, or privates.
void restore(Runtime& r, std::vector<SavedVar>& vars) {
    // Callers come here only with the whole file parsed, so a damaged file changes no variable.
    // The values are moved out, which leaves the caller's list spent.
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
    if (run_file_step(r, "RESTORE", [&] { vars = read_mem(path); })) restore(r, vars);
}

bool RESTORE_IF_READABLE(std::string_view file) {
    std::vector<SavedVar> vars;
    try {
        vars = read_mem(mem_path(file));
    } catch (const DataError&) {
        // The failure is not raised and no status is recorded here: the caller learns of it from
        // the false alone.
        return false;
    }
    restore(rt(), vars);
    return true;
}

void SAVE_TO(std::string_view file, std::string_view skeleton, bool except) {
    Runtime& r = rt();
    std::string path = in_default(dos::with_extension(file, "MEM"));
    const std::string pattern = upper(skeleton.empty() ? std::string_view("*") : skeleton);
    std::vector<SavedVar> vars;
    for (const std::string& n : r.vars().visible_names()) {
        // A name is skipped when its match equals except. With M*, MTOTAL is saved and PAGE
        // skipped; with except true it is the other way round.
        if (dos::wildcard_match(pattern, n) == except) continue;
        Value* p = r.vars().find_var(n);
        if (p && (p->is_text() || p->is_number() || p->is_date() || p->is_logical())) vars.push_back({n, *p});
    }
    std::string bytes = format_mem(vars);
    run_file_step(r, "SAVE", [&] {
        if (!write_file_atomically(path, bytes))
            throw DataError(DataError::Kind::Write, path, "write error: " + path, dos_error_of(errno));
    });
}

}  // namespace vk
