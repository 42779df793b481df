// How deep work may nest. Expressions, code blocks, macros and calls nest
// on the native stack; before going a level deeper they ask whether the
// stack is near its end, so that a runaway program ends with an error
// instead of a crash. A macro being expanded is remembered too, so that
// one whose text leads back to itself is caught at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/value.h"

namespace vk {

class Runtime;

class Nesting {
public:
    // Measures the stack of the thread that makes it, the one that runs.
    Nesting();

    // True once the stack has come within its margin of the end.
    [[gnu::always_inline]] bool too_deep() const {
        return static_cast<const char*>(__builtin_frame_address(0)) < floor_;
    }

    // The error of nesting that cannot go on, through its handler, whose
    // answer stands for the value. The handler may use the margin's first
    // half; nesting too deep inside it ends the run.
    Value raise(Runtime& rt, const char* info, const std::string& model);

    // Macro expansion: a text expanded again inside its own expansion,
    // with no call between (m := "&m"), would expand for ever.
    bool expanding(std::string_view text, std::size_t calls) const;
    void begin_macro(std::string text, std::size_t calls) { macros_.push_back({std::move(text), calls}); }
    void end_macro() { macros_.pop_back(); }

private:
    struct Macro {
        std::string text;
        std::size_t calls;
    };
    const char* floor_ = nullptr;
    const char* reserve_floor_ = nullptr;
    bool raising_ = false;
    std::vector<Macro> macros_;
};

// Holds one macro expansion for its lifetime.
class MacroExpansion {
public:
    MacroExpansion(Nesting& n, std::string text, std::size_t calls) : n_(n) { n_.begin_macro(std::move(text), calls); }
    ~MacroExpansion() { n_.end_macro(); }
    MacroExpansion(const MacroExpansion&) = delete;
    MacroExpansion& operator=(const MacroExpansion&) = delete;

private:
    Nesting& n_;
};

}  // namespace vk
