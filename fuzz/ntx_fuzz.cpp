// The index reader on any bytes: every way of moving through it, and a
// change, end in entries or a DataError, never a crash or a hang.
#include "fuzz_file.h"
#include "formats/data_error.h"
#include "formats/ntx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz_file(data, size, ".NTX");
    try {
        vk::NtxFile x = vk::NtxFile::open(path);
        x.entries();
        x.first();
        x.last();
        x.seek("M");
        std::string key(static_cast<size_t>(x.key_size()), 'M');
        x.next(key, 1);
        x.prev(key, 1);
        x.insert(key, 7);
        x.remove(key, 7);
    } catch (const vk::DataError&) {
    }
    return 0;
}
