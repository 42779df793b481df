/*
 * Scans the editor's lines once and lists where procedures and functions are defined. One position
 * moves along each line through successive next_word calls, so the optional STATIC, the keyword
 * and the name must be read in that order.
 */
#include "editor/outline.h"

#include <cctype>
#include <string_view>

namespace velkan {

namespace {

bool name_char(char c) { return c == '_' || std::isalnum(static_cast<unsigned char>(c)); }

// The next word of the line from `at`, passing blanks first.
std::string_view next_word(std::string_view line, std::size_t& at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::size_t start = at;
    while (at < line.size() && name_char(line[at])) ++at;
    return line.substr(start, at - start);
}

// A keyword written out, or cut to four letters or more, in either case.
bool is_keyword(std::string_view word, std::string_view keyword) {
    // "PROC" and "func" pass, "PRO" is too short; the upper bound also keeps the loop inside
    // keyword.
    if (word.size() < 4 || word.size() > keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
    return true;
}

bool defines(std::string_view word) { return is_keyword(word, "PROCEDURE") || is_keyword(word, "FUNCTION"); }

}  // namespace

std::vector<OutlineEntry> outline(const vk::edit::TextLines& text) {
    std::vector<OutlineEntry> out;
    for (std::size_t l = 0; l < text.count(); ++l) {
        if (l > 0 && text[l - 1].end == vk::edit::Break::Soft) continue;
        std::string_view line = text[l].text;
        std::size_t at = 0;
        std::string_view word = next_word(line, at);
        if (is_keyword(word, "STATIC")) word = next_word(line, at);
        if (!defines(word)) continue;
        std::string_view name = next_word(line, at);
        // A keyword with no name after it, as in "PROCEDURE (", gives an empty word and is
        // skipped.
        if (!name.empty()) out.push_back({std::string(name), l});
    }
    return out;
}

}  // namespace velkan
