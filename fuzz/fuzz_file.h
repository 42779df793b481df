// Fuzz input written to private temporary files, for readers that work on
// files rather than on bytes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// One scratch directory for the whole run.
inline const std::string& fuzz_dir() {
    static const std::string dir = [] {
        std::string t = "/tmp/velkan-fuzz-XXXXXX";
        if (!mkdtemp(t.data())) std::abort();
        return t;
    }();
    return dir;
}

// Writes bytes to the named file of the scratch directory; its path.
inline std::string fuzz_write(std::string_view name, std::string_view bytes) {
    std::string path = fuzz_dir() + "/" + std::string(name);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    fclose(f);
    return path;
}

inline std::string fuzz_file(const uint8_t* data, size_t size, const char* suffix) {
    return fuzz_write(std::string("input") + suffix, std::string_view(reinterpret_cast<const char*>(data), size));
}
