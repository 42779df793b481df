/*
 * Turns a failure of the file layer into the run-time error its handler receives. run_error_of
 * takes the handler and the description from the error's kind by two separate switches, so a new
 * kind has to be considered in both. The whole path always travels as the error's argument,
 * whatever INFO says.
 */
#include "tables/data_raise.h"

#include "core/errors.h"

namespace vk {

namespace {

const char* info_of(DataError::Kind k) {
    switch (k) {
        case DataError::Kind::Open: return "open error";
        case DataError::Kind::CorruptTable: return "corrupted table";
        case DataError::Kind::CorruptMemo: return "corrupted memo file";
        case DataError::Kind::CorruptIndex: return "index file corrupted";
        case DataError::Kind::CorruptMem: return "corrupted memory file";
        case DataError::Kind::Write: return "write error";
        case DataError::Kind::BadKey: return "invalid index key";
    }
    return "file error";
}

// Damaged tables, memos and indexes and bad keys share the default; a new kind lands there too
// unless it gets a case.
const char* handler_of(DataError::Kind k) {
    switch (k) {
        case DataError::Kind::Open: return kOpenError;
        case DataError::Kind::CorruptMem:
        case DataError::Kind::Write: return kMiscError;
        default: return kDbError;
    }
}

// "corrupted memo file (COMAND.DBT)": the handlers that show INFO alone
// name the file in it. An open error names it in _1 instead.
std::string info_naming_file(const DataError& e) {
    // Only the last part of the path is shown: "/data/COMAND.DBT" becomes "COMAND.DBT". Without a
    // slash, npos + 1 wraps to 0 and the whole name stays.
    std::string info = info_of(e.kind);
    if (e.kind == DataError::Kind::Open || e.file.empty()) return info;
    return info + " (" + e.file.substr(e.file.find_last_of('/') + 1) + ")";
}

}  // namespace

RunError run_error_of(const DataError& e, const char* command) {
    return RunError{handler_of(e.kind), info_naming_file(e), command, {Value(e.file)}};
}

}  // namespace vk
