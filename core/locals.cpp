#include "core/locals.h"

#include <algorithm>

namespace vk {

namespace {
constexpr std::size_t kChunkSlots = 1024;
}

// The chunk after the current one, made (or made larger) when it cannot
// hold n slots; chunks past the current one hold nothing yet.
void ValueStack::next_chunk(std::size_t n) {
    if (chunk_ == chunks_.size()) {
        std::size_t size = std::max(kChunkSlots, n);
        chunks_.push_back({std::make_unique<Value[]>(size), size});
    } else if (chunks_[chunk_].size < n) {
        chunks_[chunk_] = {std::make_unique<Value[]>(n), n};
    }
    Chunk& c = chunks_[chunk_++];
    top_ = c.values.get();
    end_ = top_ + c.size;
}

}  // namespace vk
