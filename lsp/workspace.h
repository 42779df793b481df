// The .PRG files the server knows: those the editor has open, as it has
// them, and the others of their directories (and of the workspace folders
// and SET PROCEDURE files), as the disk has them.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lsp/prg_file.h"

namespace vk::lsp {

// A procedure or function and the file it is in.
struct ProcPlace {
    const PrgFile* file;
    const ProcInfo* proc;
};

class Workspace {
public:
    void add_folder(const std::string& dir) { folders_.insert(dir); }

    PrgFile& open(const std::string& path, std::string text, int version);
    PrgFile* find(const std::string& path);
    // The editor lets the file go: it is the disk's again.
    void close(const std::string& path);

    // Every file known, the disk's copies read again when they changed.
    std::vector<PrgFile*> files();
    // The procedures and functions of that name in every file.
    std::vector<ProcPlace> procedures(const std::string& upper_name);

private:
    std::set<std::string> folders_;
    std::map<std::string, std::unique_ptr<PrgFile>> files_;  // by host path
    void refresh_from_disk(const std::string& path);
};

// The host paths of the .PRG files of a directory.
std::vector<std::string> prg_files_in(const std::string& dir);

}  // namespace vk::lsp
