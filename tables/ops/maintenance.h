// PACK and ZAP: a table rewritten with fewer records, its memo file
// compacted with it, replaced so that a program stopped at any point leaves
// either the old pair of files or the new one.
#pragma once

#include <string>

namespace vk {

class Runtime;

// PACK: the records marked deleted are removed for good, the memo file
// keeps only the texts the remaining records point to, and the open
// indexes are built again. The area goes to the top.
bool pack(Runtime& rt);

// ZAP: every record removed, the memo file emptied, the indexes emptied.
bool zap(Runtime& rt);

// A PACK or ZAP of this table that was cut short is finished: its new
// files, complete once they carry their final ".packing" names, take the
// old ones' place; the leftovers of killed writes of the table and its memo
// go. Called only while the table's lock is held; true when the table
// file was replaced (to be opened again).
bool finish_interrupted_pack(const std::string& dbf_path);

}  // namespace vk
