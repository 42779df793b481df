// Failures of the file layer, turned into run-time errors where a command
// can act on them.
#pragma once

#include <stdexcept>
#include <string>

namespace vk {

struct DataError : std::runtime_error {
    enum class Kind {
        Open,          // the file could not be opened (dos_error, net_error say why)
        CorruptTable,  // a .DBF whose header or records do not hold together
        CorruptMemo,   // a .DBT block pointer or header out of range
        CorruptIndex,  // a .NTX page or header out of range
        CorruptMem,    // a .MEM variable cut short or of an unknown type
        Write,         // a write failed (disk full, read-only file)
        BadKey,        // an index key that cannot be built
    };
    DataError(Kind k, std::string f, std::string what, int dos = 0, bool net = false)
        : std::runtime_error(std::move(what)), kind(k), file(std::move(f)), dos_error(dos), net_error(net) {}
    Kind kind;
    std::string file;
    int dos_error;
    bool net_error;
};

// The DOS error number that matches an errno: 2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 32 sharing violation,
// 29 write fault, 31 general failure.
int dos_error_of(int errno_value);

// A DataError for a failed open of path with that errno.
DataError open_failure(const std::string& path, int errno_value);
// A DataError for a failed write (or flush, or close) of path.
DataError write_failure(const std::string& path, int errno_value);

}  // namespace vk
