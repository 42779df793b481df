// dBASE III memo files (.DBT): 512-byte blocks, block 0 holding the next
// free block; each memo starts on a block and ends with 0x1A 0x1A.
#pragma once

#include "runtime/data/binio.h"
#include <cstdint>
#include <string>
#include <string_view>

namespace vk {

inline constexpr uint32_t kMemoBlock = 512;

class DbtFile {
public:
    // Throws DataError (Open, CorruptMemo).
    static DbtFile open(const std::string& path);
    static DbtFile create(const std::string& path);

    DbtFile(DbtFile&&) noexcept = default;
    DbtFile& operator=(DbtFile&&) noexcept = default;

    const std::string& path() const { return path_; }

    // The text of the memo starting at that block: up to its first 0x1A, or
    // the end of the file. Throws DataError (CorruptMemo) for a block
    // outside the file.
    std::string read(uint32_t block) const;
    // Writes the text at the next free block and returns that block. The
    // old memo's blocks are never written over, so a text is never lost
    // half way through its replacement.
    uint32_t write(std::string_view text);

private:
    DbtFile() = default;
    std::string path_;
    bin::Fd fd_;
    bool read_only_ = false;
    uint32_t next_free_ = 1;
};

}  // namespace vk
