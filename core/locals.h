// LOCAL variables and code-block parameters: slots of a frame, found by
// position (fixed when the source is parsed), not by name. A procedure's
// slots sit on a value stack while it runs; a code block made in it moves
// them to a heap frame that the block keeps, so its locals outlive the call.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "formats/value.h"

namespace vk {

struct LocalFrame {
    std::vector<Value> slots;
    std::shared_ptr<LocalFrame> outer;  // for a code block's frame: where the block was made

    explicit LocalFrame(std::size_t n = 0, std::shared_ptr<LocalFrame> o = nullptr)
        : slots(n), outer(std::move(o)) {}
    // The frame `depth` code blocks out from this one.
    LocalFrame* up(int depth) {
        LocalFrame* f = this;
        while (depth-- > 0 && f) f = f->outer.get();
        return f;
    }
};
using FramePtr = std::shared_ptr<LocalFrame>;

// The LOCALs being run: `slots` on the value stack, or those of `heap`
// once they live there.
struct LocalsView {
    Value* slots = nullptr;
    std::size_t size = 0;
    FramePtr heap;

    void swap(LocalsView& o) noexcept {
        std::swap(slots, o.slots);
        std::swap(size, o.size);
        heap.swap(o.heap);
    }
};

// Slots for the calls being run, taken and given back in nested order.
// Chunks never move, so a slot's address holds while its call runs; free
// slots are all undefined.
class ValueStack {
public:
    struct Mark {
        std::size_t chunk;
        Value* top;
        Value* end;
    };
    Mark mark() const { return {chunk_, top_, end_}; }
    // n slots above the mark, all undefined.
    Value* take(std::size_t n) {
        // Compared in bytes: no division by the size of a value.
        if (static_cast<std::size_t>(reinterpret_cast<char*>(end_) - reinterpret_cast<char*>(top_)) < n * sizeof(Value))
            next_chunk(n);
        Value* base = top_;
        top_ += n;
        return base;
    }
    // Empties the n slots at base and goes back to the mark taken before them.
    void give_back(const Mark& m, Value* base, std::size_t n) noexcept {
        for (std::size_t i = 0; i < n; ++i) base[i].clear();
        chunk_ = m.chunk;
        top_ = m.top;
        end_ = m.end;
    }

private:
    void next_chunk(std::size_t n);
    struct Chunk {
        std::unique_ptr<Value[]> values;
        std::size_t size;
    };
    std::vector<Chunk> chunks_;
    std::size_t chunk_ = 0;  // chunks_[chunk_ - 1] holds top_ (none before the first take)
    Value* top_ = nullptr;
    Value* end_ = nullptr;
};

// Slots taken from the value stack for a call, given back however it ends.
struct SlotLease {
    ValueStack& stack;
    ValueStack::Mark mark;
    std::size_t size;
    Value* base;
    SlotLease(ValueStack& s, std::size_t n) : stack(s), mark(s.mark()), size(n), base(s.take(n)) {}
    ~SlotLease() { stack.give_back(mark, base, size); }
    SlotLease(const SlotLease&) = delete;
    SlotLease& operator=(const SlotLease&) = delete;
};

}  // namespace vk
