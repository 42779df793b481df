/*
 * Keeps one PrgFile per host path, in which the editor's text outranks the disk's. files() gathers
 * directories, refreshes the paths found there and those already known, then the SET PROCEDURE
 * files they name; procedures() searches the result. A refresh erases a closed file that has gone
 * from disk, so pointers handed out earlier must not be kept across a later files() or
 * procedures() call.
 */
#include "lsp/workspace.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "formats/textfns.h"
#include "lang/interpreter.h"
#include "core/source_file.h"

namespace vk::lsp {

namespace {

// Modification time in nanoseconds, or -1 for what is missing or not a regular file; 2 s and 5 ns
// give 2000000005.
long long stamp_of(const std::string& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

}  // namespace

std::vector<std::string> prg_files_in(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && upper(n.substr(n.size() - 4)) == ".PRG")
                out.push_back(dir == "/" ? "/" + n : dir + "/" + n);
        }
        closedir(d);
    }
    // readdir promises no order, so sorting keeps the result the same from call to call.
    std::sort(out.begin(), out.end());
    return out;
}

PrgFile& Workspace::open(const std::string& path, std::string text, int version) {
    auto& slot = files_[path];
    if (!slot) slot = std::make_unique<PrgFile>(path, "");
    slot->edit().set_text(std::move(text));
    slot->open = true;
    slot->version = version;
    slot->disk_stamp = 0;
    return *slot;
}

PrgFile* Workspace::find(const std::string& path) {
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : it->second.get();
}

void Workspace::close(const std::string& path) {
    if (PrgFile* f = find(path)) {
        f->open = false;
        f->disk_stamp = 0;  // read from disk when next asked
    }
}

void Workspace::refresh_from_disk(const std::string& path) {
    long long stamp = stamp_of(path);
    auto it = files_.find(path);
    if (stamp < 0) {
        // A closed file gone from disk is forgotten; an open one stays, since its text is the
        // editor's.
        if (it != files_.end() && !it->second->open) files_.erase(it);
        return;
    }
    if (it != files_.end() && (it->second->open || it->second->disk_stamp == stamp)) return;
    SourceText src = read_source_file(path);
    if (src.refusal) src.text.clear();  // known by name, with nothing in it
    auto& slot = files_[path];
    if (!slot) slot = std::make_unique<PrgFile>(path, "");
    slot->edit().set_text(editor_text(src.text));
    // Stored for a refused file too, so that it is not read again until its modification time
    // changes.
    slot->disk_stamp = stamp;
}

std::vector<PrgFile*> Workspace::files() {
    std::set<std::string> dirs = folders_;
    for (const auto& [path, f] : files_)
        if (f->open) dirs.insert(lang::dir_of(path));
    std::set<std::string> paths;
    for (const std::string& d : dirs)
        for (const std::string& p : prg_files_in(d)) paths.insert(p);
    // Known paths join in so that closed files outside these directories are checked for change or
    // deletion as well.
    for (const auto& [path, f] : files_) paths.insert(path);
    for (const std::string& p : paths) refresh_from_disk(p);
    // SET PROCEDURE files outside those directories, one level deep.
    std::set<std::string> named;
    // Names are collected first because refreshing changes files_, the map being walked here.
    for (const auto& [path, f] : files_)
        for (const std::string& p : f->recent_facts().procedure_files)
            if (!paths.count(p)) named.insert(p);
    for (const std::string& p : named) refresh_from_disk(p);
    std::vector<PrgFile*> out;
    for (auto& [path, f] : files_) out.push_back(f.get());
    return out;
}

std::vector<ProcPlace> Workspace::procedures(const std::string& upper_name) {
    std::vector<ProcPlace> out;
    for (PrgFile* f : files())
        for (const ProcInfo& p : f->facts().procs)
            if (p.name == upper_name) out.push_back({f, &p});
    return out;
}

}  // namespace vk::lsp
