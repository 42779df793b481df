// The memo reader on any bytes, asked for the blocks the input names.
#include "fuzz_file.h"
#include "formats/data_error.h"
#include "formats/dbt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz_file(data, size, ".DBT");
    try {
        vk::DbtFile m = vk::DbtFile::open(path);
        for (uint32_t block : {1u, 2u, size > 4 ? static_cast<uint32_t>(data[4]) : 3u}) {
            try {
                m.read(block);
            } catch (const vk::DataError&) {
            }
        }
    } catch (const vk::DataError&) {
    }
    return 0;
}
