// COLORS.MEM as the toolkit loads it: any bytes in the data directory's
// colour file, then the colours set, a box drawn and taken away, a window
// grown and shrunk with whatever values the file gave. A damaged file or
// a value of the wrong type leaves the defaults; nothing crashes.
#include <cstdint>
#include <string_view>

#include "fuzz_runtime.h"
#include "core/memvars.h"
#include "toolkit/boxes.h"
#include "toolkit/colours.h"
#include "toolkit/explode.h"
#include "toolkit/register.h"

namespace {
std::string text_var(vk::Runtime& rt, const char* name) {
    vk::Value v;
    return rt.vars().get(name, v) && v.is_text() ? v.text() : std::string();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_write("COLORS.MEM", std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzRuntime f;
    vk::register_toolkit(f.rt().procs());
    try {
        vk::INITSUP();
        vk::COLOR(text_var(f.rt(), "C_NORMCOL"));
        vk::UNBOX(vk::MAKEBOX(5, 10, 15, 60));
        std::string image = vk::EXPLODE(3, 3, 20, 70, text_var(f.rt(), "C_POPCOL"), text_var(f.rt(), "C_POPMENU"));
        vk::IMPLODE(3, 3, 20, 70, text_var(f.rt(), "C_POPCOL"), text_var(f.rt(), "C_POPMENU"), false, image);
    } catch (const vk::QuitSignal&) {
    }
    return 0;
}
