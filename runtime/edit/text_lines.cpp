/*
 * Cuts a text into lines at LF bytes and joins them again, keeping the kind of break beside each
 * line so that unedited lines join back into the same bytes.
 */
#include "runtime/edit/text_lines.h"

namespace vk::edit {

namespace {
constexpr char kCr = '\r', kLf = '\n', kSoftCr = static_cast<char>(141);
}

std::string_view break_bytes(Break b) {
    switch (b) {
        case Break::Hard: return "\r\n";
        case Break::Soft: return "\x8d\n";
        case Break::Lf: return "\n";
        case Break::None: break;
    }
    return "";
}

TextLines TextLines::parse(std::string_view text) {
    TextLines t;
    t.lines_.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kLf) continue;
        Break b = Break::Lf;
        std::size_t end = i;
        // A CR or soft CR counts only right before the LF: "ab\r\n" has i = 3, so end = 2 and the
        // line is "ab".
        if (i > start && text[i - 1] == kCr) b = Break::Hard, end = i - 1;
        else if (i > start && text[i - 1] == kSoftCr) b = Break::Soft, end = i - 1;
        t.lines_.push_back(Line{std::string(text.substr(start, end - start)), b});
        start = i + 1;
    }
    // What follows the last LF is a line even when empty: "a\r\n" gives "a" and "".
    t.lines_.push_back(Line{std::string(text.substr(start)), Break::None});
    return t;
}

std::string TextLines::str() const {
    std::size_t size = 0;
    for (const Line& l : lines_) size += l.text.size() + 2;
    std::string out;
    out.reserve(size);
    for (const Line& l : lines_) {
        out += l.text;
        out += break_bytes(l.end);
    }
    return out;
}


}  // namespace vk::edit
