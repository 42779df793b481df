// Fuzz input written to a private temporary file, for readers that work
// on files rather than on bytes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

inline std::string fuzz_file(const uint8_t* data, size_t size, const char* suffix) {
    static std::string dir = [] {
        std::string t = "/tmp/velkan-fuzz-XXXXXX";
        if (!mkdtemp(t.data())) std::abort();
        return t;
    }();
    std::string path = dir + "/input" + suffix;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) std::abort();
    fwrite(data, 1, size, f);
    fclose(f);
    return path;
}
