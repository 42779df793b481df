// NAME.PRG beside the text stored in the program table: the record is
// where the text lives, the file is written on leaving, and a change made
// to the file outside VELKAN is taken in rather than written over.
#pragma once

#include <string>

#include "editor/state.h"

namespace velkan {

// The version of a file now ({} when there is none).
FileSeen file_seen(const std::string& dos_name);

// Before the editor opens: when NAME.PRG differs from the text stored
// before this run, says so and offers to use the file (imported into the
// record, its variables kept) or to keep the stored text, the newer of the
// two first. Notes the version of the file seen in the state.
void take_in_outside_edit(WorkbenchState& s, bool stored_before);

// On leaving: writes NAME.PRG unless it already holds the text. When it
// exists and holds something else, asks first; Abort comes first when the
// file changed while the editor was open. False when it was to be written
// and could not be.
bool write_program_file(const WorkbenchState& s, const std::string& text);

// The time VELKAN stored the program's text or wrote its file, kept in the
// data directory for the next start's question.
void note_stored(const std::string& program);

}  // namespace velkan
