/*
 * Draws a notice over part of the bottom frame line and keeps the covered screen in n.under, which
 * also tells whether a notice is up. A posted text waits in n.posted until it is shown.
 */
#include "editor/notice.h"

#include <string>

#include "formats/textfns.h"
#include "core/xbase.h"

namespace velkan {

namespace {

// From after "[F1 = HELP]" to before the line and column texts.
constexpr int kRow = 23, kLeft = 14, kRight = 56;

}  // namespace

void show_notice(Notice& n, std::string_view text) {
    // Puts the frame line back first, so that the area saved below never holds an earlier notice.
    clear_notice(n);
    if (text.empty()) return;
    n.under = vk::SAVESCREEN(kRow, kLeft, kRow, kRight);
    std::string shown = vk::padr(text, kRight - kLeft + 1);  // covers whatever stood there
    std::string colour = vk::SETCOLOR(kStatusColour);
    vk::SAY(kRow, kLeft, shown);
    vk::SETCOLOR(colour);
}

void clear_notice(Notice& n) {
    if (n.under.empty()) return;
    vk::RESTSCREEN(kRow, kLeft, kRow, kRight, n.under);
    n.under.clear();
}

void post_notice(Notice& n, std::string_view text) { n.posted = std::string(text); }

void show_posted_notice(Notice& n) {
    if (n.posted.empty()) return;
    std::string posted = std::move(n.posted);
    // A moved-from string has no promised value; this clear keeps the text from being shown twice.
    n.posted.clear();
    show_notice(n, posted);
}

}  // namespace velkan
