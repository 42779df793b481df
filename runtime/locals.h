// LOCAL variables and code-block parameters: slots of a frame, found by
// position (fixed when the source is parsed), not by name. A code block
// keeps the frame it was made in, so its locals outlive the call.
#pragma once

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

}  // namespace vk
