#include "editor/find_text.h"

#include <algorithm>
#include <cstring>

namespace velkan {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

}  // namespace

TextFinder::TextFinder(std::string_view text)
    : text_(text), fold_(std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
    if (fold_) std::transform(text_.begin(), text_.end(), std::back_inserter(folded_), [](char c) {
        return static_cast<char>(lower(static_cast<unsigned char>(c)));
    });
}

// Case kept: the library's find. Case ignored: the first character is
// looked for in both cases with memchr, the rest compared folded.
std::size_t TextFinder::in_line(std::string_view line, std::size_t from) const {
    if (text_.empty() || from > line.size() || line.size() - from < text_.size()) return kNone;
    if (!fold_) return line.find(text_, from);
    const unsigned char first = static_cast<unsigned char>(folded_[0]);
    const unsigned char other = first >= 'a' && first <= 'z' ? static_cast<unsigned char>(first - 32) : first;
    const std::size_t n = folded_.size();
    const char* base = line.data();
    const char* end = base + (line.size() - n + 1);  // past the last place a match can start
    auto seek = [end](unsigned char c, const char* p) {
        return p < end ? static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(end - p))) : nullptr;
    };
    // The next place of the first character in each case, each looked for
    // again only once passed.
    const char* a = seek(first, base + from);
    const char* b = other != first ? seek(other, base + from) : nullptr;
    while (a || b) {
        const char* hit = !b || (a && a < b) ? a : b;
        std::size_t k = 1;
        while (k < n && lower(static_cast<unsigned char>(hit[k])) == static_cast<unsigned char>(folded_[k])) ++k;
        if (k == n) return static_cast<std::size_t>(hit - base);
        if (hit == a) a = seek(first, a + 1);
        else b = seek(other, b + 1);
    }
    return kNone;
}

std::optional<vk::edit::Pos> TextFinder::next(const vk::edit::TextLines& lines, vk::edit::Pos from) const {
    for (std::size_t l = from.line; l < lines.count(); ++l) {
        std::size_t at = in_line(lines[l].text, l == from.line ? from.col : 0);
        if (at != kNone) return vk::edit::Pos{l, at};
    }
    return std::nullopt;
}

std::optional<Found> TextFinder::next_wrapping(const vk::edit::TextLines& lines, vk::edit::Pos from) const {
    if (auto p = next(lines, from)) return Found{*p, false};
    if (auto p = next(lines, vk::edit::Pos{})) return Found{*p, true};
    return std::nullopt;
}

}  // namespace velkan
