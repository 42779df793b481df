// Records of a table kept as they were read: a walk in the file's order
// reads 64 KiB at a time into one buffer it keeps using; a record come to
// at random reads the 4 KiB around it, kept in blocks, so that in a table
// the blocks can hold a SEEK or GOTO that comes back to it reads nothing. A
// record written by this area goes into its copies here; forget() drops
// them all, for a change that did not come through this area (another
// program's).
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
        // A walk stays in its buffer for hundreds of records: it is looked
        // at first, here, then the block read from last.
        if (walk_.holds(n)) return record_in(walk_, n);
        if (last_ < blocks_.size() && blocks_[last_].holds(n)) return record_in(blocks_[last_], n);
        return look_up(table, n, walking);
    }
    // Whether record n stands in what a walk read last.
    bool walk_holds(uint32_t n) const { return walk_.holds(n); }
    // Record n was written: its copies, where held, change with it.
    void written(uint32_t n, std::string_view rec) {
        if (rec.size() != record_length_) return;
        if (walk_.holds(n)) std::memcpy(walk_.bytes.get() + (n - walk_.first) * record_length_, rec.data(), rec.size());
        if (!where_.empty()) write_elsewhere(n, rec);
    }
    void forget();

private:
    static constexpr std::size_t kUnitBytes = 4 * 1024;    // the least read
    static constexpr std::size_t kWalkBytes = 64 * 1024;  // a read when walking
    static constexpr std::size_t kMostBytes = 8u << 20;    // the largest table whose records are kept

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
    std::size_t free_slot();
    void drop(std::size_t slot);
    std::string_view record_in(const Block& b, uint32_t n) const {
        return {b.bytes.get() + (n - b.first) * record_length_, record_length_};
    }

    std::size_t record_length_ = 0;
    uint32_t per_unit_ = 1;
    std::vector<Block> blocks_;
    std::vector<std::size_t> free_;                    // slots of blocks_ holding nothing
    std::unordered_map<uint32_t, std::size_t> where_;  // unit -> the slot of the block holding it
    std::size_t last_ = 0;                             // the slot read from last
    Block walk_;                                       // what a walk read last
    std::string one_;                                  // a record read alone
};

}  // namespace vk
