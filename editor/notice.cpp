#include "editor/notice.h"

#include <string>

#include "editor/state.h"
#include "runtime/xbase.h"

namespace velkan {

namespace {

// From after "[F1 = HELP]" to before the line and column texts.
constexpr int kRow = 23, kLeft = 14, kRight = 56;
constexpr const char* kUnder = "NOTICE_UNDER";  // the cells a notice covers

}  // namespace

void show_notice(std::string_view text) {
    clear_notice();
    if (text.empty()) return;
    public_var(kUnder, vk::Value(vk::SAVESCREEN(kRow, kLeft, kRow, kRight)));
    std::string shown(text.substr(0, static_cast<std::size_t>(kRight - kLeft + 1)));
    std::string colour = vk::SETCOLOR(kStatusColour);
    vk::SAY(kRow, kLeft, shown);
    vk::SETCOLOR(colour);
}

void clear_notice() {
    std::string under = text_var(kUnder);
    if (under.empty()) return;
    vk::RESTSCREEN(kRow, kLeft, kRow, kRight, under);
    set_var(kUnder, vk::Value(""));
}

}  // namespace velkan
