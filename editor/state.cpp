/*
 * Passes the workbench's insert state and the entry variables to the runtime, and picks the colour
 * set for the display.
 */
#include "editor/state.h"

#include "core/runtime.h"
#include "core/xbase.h"

namespace velkan {

void insert_state_back(const WorkbenchState& s) { vk::READINSERT(s.insert_on); }

void entry_var(std::string_view name, vk::Value v) { vk::rt().vars().declare_private(name, std::move(v)); }

vk::Value entry_value(std::string_view name) {
    vk::Value out;
    vk::rt().vars().get(name, out);
    return out;
}

// Both sets are built once and last until the program ends, so the reference may be kept.
const Schemes& schemes_for(bool color_display) {
    static const Schemes mono{"W/N,N/W,,,N/W", "N/W,W/N,,,W/N", "N/W,N/W,,,N/W"};
    static const Schemes colour{"GR+/B,N/BG,B,N,N/BG", "N/BG,GR+/B,B,,GR+/B", "GR/R+,w/GR+,B,N,w/GR+"};
    return color_display ? colour : mono;
}

}  // namespace velkan
