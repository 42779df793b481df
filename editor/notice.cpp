#include "editor/notice.h"

#include <string>

#include "editor/state.h"
#include "formats/textfns.h"
#include "runtime/xbase.h"

namespace velkan {

namespace {

// From after "[F1 = HELP]" to before the line and column texts.
constexpr int kRow = 23, kLeft = 14, kRight = 56;
constexpr const char* kUnder = "NOTICE_UNDER";  // the cells a notice covers
constexpr const char* kPosted = "NOTICE_POSTED";  // a notice waiting to be shown

}  // namespace

void show_notice(std::string_view text) {
    clear_notice();
    if (text.empty()) return;
    public_var(kUnder, vk::Value(vk::SAVESCREEN(kRow, kLeft, kRow, kRight)));
    std::string shown = vk::padr(text, kRight - kLeft + 1);  // covers whatever stood there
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

void post_notice(std::string_view text) { public_var(kPosted, vk::Value(std::string(text))); }

void show_posted_notice() {
    std::string posted = text_var(kPosted);
    if (posted.empty()) return;
    public_var(kPosted, vk::Value(""));
    show_notice(posted);
}

}  // namespace velkan
