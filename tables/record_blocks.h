// Records of a table kept as they were read, in blocks: a walk in the
// file's order reads 64 KiB at a time, and in a table that the blocks can
// hold a record that a SEEK or GOTO comes back to is not read from the file
// again (a record come to at random reads the 4 KiB around it). A record
// written by this area goes into its copy here; forget() drops every copy,
// for a change that did not come through this area (another program's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/dbf.h"

namespace vk {

class RecordBlocks {
public:
    // Record n (1 to the table's count), read with its block when no copy
    // is held. `walking`: the area moves on in the file's order, so the
    // records after it are read in the same call. The text stays valid
    // until the next call.
    std::string_view get(const DbfFile& table, uint32_t n, bool walking) {
        // A walk stays in one block for hundreds of records: that one is
        // looked at first, here.
        if (last_ < blocks_.size() && blocks_[last_].holds(n)) return record_in(blocks_[last_], n);
        return look_up(table, n, walking);
    }
    // Record n was written: its copy, when held, changes with it.
    void written(uint32_t n, std::string_view rec) {
        // A walk that changes records writes into the block it reads from.
        if (last_ < blocks_.size() && blocks_[last_].holds(n) && rec.size() == record_length_)
            std::memcpy(blocks_[last_].bytes.get() + (n - blocks_[last_].first) * record_length_, rec.data(), rec.size());
        else
            write_elsewhere(n, rec);
    }
    void forget();

private:
    static constexpr std::size_t kUnitBytes = 4 * 1024;    // the least read
    static constexpr std::size_t kUnitsPerWalk = 16;       // 64 KiB a read when walking
    static constexpr std::size_t kMostBytes = 8u << 20;    // held by an area at most

    // Records [first, first + count) of the units [unit, unit + units), in
    // room for `room` records (not cleared before a read fills it).
    struct Block {
        uint32_t unit = 0, units = 0;
        uint32_t first = 0, count = 0, room = 0;
        std::unique_ptr<char[]> bytes;
        bool holds(uint32_t n) const { return n >= first && n - first < count; }
    };
    std::string_view look_up(const DbfFile& table, uint32_t n, bool walking);
    void write_elsewhere(uint32_t n, std::string_view rec);
    void size_for(const DbfFile& table);
    std::size_t free_slot(std::size_t bytes);
    void drop(std::size_t slot);
    std::string_view record_in(const Block& b, uint32_t n) const {
        return {b.bytes.get() + (n - b.first) * record_length_, record_length_};
    }

    std::size_t record_length_ = 0;
    uint32_t per_unit_ = 1;
    std::vector<Block> blocks_;
    std::vector<std::size_t> free_;                    // slots of blocks_ holding nothing
    std::unordered_map<uint32_t, std::size_t> where_;  // unit -> the slot of the block holding it
    std::size_t held_ = 0;                             // bytes of all blocks
    std::size_t next_out_ = 0;                         // the slot given up next when room is needed
    std::size_t last_ = 0;                             // the slot read from last
    std::string one_;                                  // a record read alone
};

}  // namespace vk
