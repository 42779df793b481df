// The file commands: DIR's listing, ERASE (DELETE FILE), RENAME, COPY FILE
// and TYPE.
#pragma once

#include <string>
#include <string_view>

#include "tables/ops/listing.h"

namespace vk {

class Runtime;

// DIR: with no skeleton the tables (*.DBF) of the directory with their
// record counts, last updates and sizes; with one the matching names, five
// a line. Then the bytes they take and the space left on the disk.
void list_directory(const std::string& host_dir, std::string_view skeleton, const LineSink& out);

// ERASE: removes the file; a missing file, or a table open in a work
// area, is a run-time error. False when nothing was removed.
bool erase_file(Runtime& rt, const std::string& host_path);

// RENAME: the new name must not exist yet, and neither file may be a table
// open in a work area. False when nothing was renamed.
bool rename_file(Runtime& rt, const std::string& from, const std::string& to);

// COPY FILE: the bytes of `from` become the file `to` (made, or
// overwritten), which is written whole beside and renamed into place, so a
// failed copy leaves the old target, or none. A missing source, a target
// open as a table or one that cannot be written is a run-time error.
// False when nothing was copied.
bool copy_file(Runtime& rt, const std::string& from, const std::string& to);

// TYPE: the lines of a text file (CR LF or LF, up to a ^Z). False, after
// the error was raised, when it cannot be read.
bool type_file(Runtime& rt, const std::string& host_path, const LineSink& out);

}  // namespace vk
