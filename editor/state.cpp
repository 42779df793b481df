/*
 * Reads and writes the named run-time variables that the key branches share, with typed readers
 * that convert what var returns, and supplies the colour schemes.
 */
#include "editor/state.h"

#include "runtime/runtime.h"
#include "runtime/xbase.h"

namespace velkan {

vk::Value var(std::string_view name) {
    vk::Value out;
    vk::rt().vars().get(name, out);
    return out;
}

void set_var(std::string_view name, vk::Value v) { vk::rt().vars().assign(name, std::move(v)); }

// Declares before assigning, so the value outlives the call that set it, as a notice waiting for
// the next idle moment must.
void public_var(std::string_view name, vk::Value v) {
    vk::rt().vars().declare_public(name);
    vk::rt().vars().assign(name, std::move(v));
}

std::string text_var(std::string_view name) { return var(name).text(); }
int int_var(std::string_view name) { return static_cast<int>(var(name).num()); }
bool flag(std::string_view name) { return var(name).logical(); }

void insert_state_back() { vk::READINSERT(flag("INS_ON")); }

const Schemes& schemes_for(bool color_display) {
    static const Schemes mono{"W/N,N/W,,,N/W", "N/W,W/N,,,W/N", "N/W,N/W,,,N/W"};
    static const Schemes colour{"GR+/B,N/BG,B,N,N/BG", "N/BG,GR+/B,B,,GR+/B", "GR/R+,w/GR+,B,N,w/GR+"};
    return color_display ? colour : mono;
}

}  // namespace velkan
