#include "tables/record_blocks.h"

#include <algorithm>
#include <cstring>

namespace vk {

void RecordBlocks::size_for(const DbfFile& table) {
    const std::size_t len = static_cast<std::size_t>(table.record_length());
    if (len == record_length_) return;
    forget();
    record_length_ = len;
    per_unit_ = static_cast<uint32_t>(std::max<std::size_t>(1, kUnitBytes / len));
}

void RecordBlocks::drop(std::size_t slot) {
    Block& b = blocks_[slot];
    if (b.units == 0) return;
    for (uint32_t u = b.unit; u < b.unit + b.units; ++u)
        if (auto it = where_.find(u); it != where_.end() && it->second == slot) where_.erase(it);
    b.units = b.count = 0;
    free_.push_back(slot);
}

// A slot to read into. Blocks are kept only of a table that they can hold
// whole, so none has to be given up for room.
std::size_t RecordBlocks::free_slot() {
    if (!free_.empty()) {
        std::size_t slot = free_.back();
        free_.pop_back();
        return slot;
    }
    blocks_.emplace_back();
    return blocks_.size() - 1;
}

std::string_view RecordBlocks::look_up(const DbfFile& table, uint32_t n, bool walking) {
    size_for(table);
    const uint32_t unit = (n - 1) / per_unit_;
    const uint32_t total = table.record_count();
    if (walking) {
        const uint32_t room = static_cast<uint32_t>(std::max<std::size_t>(1, kWalkBytes / record_length_));
        if (walk_.room < room) {
            walk_.bytes = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(room) * record_length_);
            walk_.room = room;
        }
        walk_.first = n;
        walk_.count = std::min(room, total - n + 1);
        table.read_records(n, walk_.count, walk_.bytes.get());
        return record_in(walk_, n);
    }
    // Records come to at random in a table larger than the blocks kept
    // would seldom be found again: the record alone is read, and kept not.
    if (static_cast<std::size_t>(total) * record_length_ > kMostBytes && where_.find(unit) == where_.end()) {
        table.read_record(n, one_);
        return one_;
    }
    if (auto it = where_.find(unit); it != where_.end()) {
        if (blocks_[it->second].holds(n)) {
            last_ = it->second;
            return record_in(blocks_[last_], n);
        }
        drop(it->second);  // it ends before n: the table has grown since
    }
    const uint32_t first = unit * per_unit_ + 1;
    const uint32_t count = std::min<uint32_t>(per_unit_, total - first + 1);
    const std::size_t slot = free_slot();
    Block& b = blocks_[slot];
    // Room for the whole units, so records added at the end fit in.
    const uint32_t room = ((count + per_unit_ - 1) / per_unit_) * per_unit_;
    if (b.room < room) {
        b.bytes = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(room) * record_length_);
        b.room = room;
    }
    table.read_records(first, count, b.bytes.get());
    b.unit = unit;
    b.units = room / per_unit_;
    b.first = first;
    b.count = count;
    // A unit another block holds goes to this newer one.
    for (uint32_t u = unit; u < unit + b.units; ++u) {
        auto [it, added] = where_.emplace(u, slot);
        if (!added && it->second != slot) {
            std::size_t old = it->second;
            drop(old);
            where_[u] = slot;
        }
    }
    last_ = slot;
    return record_in(b, n);
}

void RecordBlocks::write_elsewhere(uint32_t n, std::string_view rec) {
    if (rec.size() != record_length_ || n == 0) return;
    auto it = where_.find((n - 1) / per_unit_);
    if (it == where_.end()) return;
    Block& b = blocks_[it->second];
    if (b.holds(n) || (n == b.first + b.count && b.count < b.room)) {
        if (!b.holds(n)) ++b.count;  // a record added at the table's end, in the block's room
        std::memcpy(b.bytes.get() + (n - b.first) * record_length_, rec.data(), record_length_);
    }
}

void RecordBlocks::forget() {
    walk_.count = 0;
    blocks_.clear();
    free_.clear();
    where_.clear();
    last_ = 0;
}

}  // namespace vk
