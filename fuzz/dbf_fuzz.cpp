// The table reader on any bytes: a DataError or a table, never a crash.
#include <string_view>

#include "fuzz_file.h"
#include "formats/data_error.h"
#include "formats/dbf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz_file(data, size, ".DBF");
    try {
        vk::DbfFile t = vk::DbfFile::open(path);
        std::string rec;
        for (uint32_t n = 1; n <= t.record_count() && n <= 64; ++n) {
            t.read_record(n, rec);
            for (const vk::FieldDesc& f : t.fields())
                if (f.type != 'M') vk::decode_field(f, std::string_view(rec).substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.length)));
        }
    } catch (const vk::DataError&) {
    }
    return 0;
}
