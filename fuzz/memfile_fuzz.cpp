// The memory-variable file reader on any bytes.
#include <string_view>

#include "formats/data_error.h"
#include "formats/memfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        vk::parse_mem(std::string_view(reinterpret_cast<const char*>(data), size), "FUZZ.MEM");
    } catch (const vk::DataError&) {
    }
    return 0;
}
