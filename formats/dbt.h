// dBASE III memo files (.DBT): 512-byte blocks, block 0 holding the next
// free block; each memo starts on a block and ends with 0x1A 0x1A.
#pragma once

#include "formats/binio.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

inline constexpr uint32_t kMemoBlock = 512;

// A memo text as it is stored: the text, 0x1A 0x1A, padded with NULs to
// the end of its last block.
std::string memo_blocks(std::string_view text);

class DbtFile {
public:
    // Throws DataError (Open, CorruptMemo). A shared memo file is read and
    // written under its update lock (formats/locks.h), its next free block
    // read afresh for each write; blocks a text gave up are not taken again,
    // since another program may still be showing the text they held.
    static DbtFile open(const std::string& path, bool shared = false);
    // The same to read only, without the lock.
    static DbtFile open_for_reading(const std::string& path);
    static DbtFile create(const std::string& path);

    DbtFile(DbtFile&&) noexcept = default;
    DbtFile& operator=(DbtFile&&) noexcept = default;

    const std::string& path() const { return path_; }
    // The open file, for flushing and closing it with its errors seen.
    bin::Fd& descriptor() { return fd_; }

    // The text of the memo starting at that block: up to its first 0x1A, or
    // the end of the file. Throws DataError (CorruptMemo) for a block
    // outside the file.
    std::string read(uint32_t block) const;
    // Writes the text and returns its first block: into blocks freed
    // earlier in this run when they hold it, else at the next free block.
    // A memo that a record still points to is never written over, so a
    // text is never lost half way through its replacement.
    uint32_t write(std::string_view text);
    // The memo at that block, of that length, is no longer pointed to by
    // any record: its blocks may take later texts. Only the blocks its
    // text certainly fills are taken back.
    void release(uint32_t block, std::size_t text_length);

private:
    DbtFile() = default;
    static DbtFile from(bin::Fd fd, const std::string& path, bool read_only);
    std::string path_;
    bin::Fd fd_;
    bool read_only_ = false;
    bool shared_ = false;
    uint32_t next_free_ = 1;
    struct Run {
        uint32_t first, count;
    };
    std::vector<Run> released_;  // free blocks inside the file, this run only
};

}  // namespace vk
