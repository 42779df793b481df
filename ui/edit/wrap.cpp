/*
 * Re-wraps a paragraph in place by joining its lines into one string, cutting that greedily and
 * writing the pieces back. Both entry points choose the first line and share one routine, which
 * pulls in old lines only as needed and works in offsets into the joined string: old line starts
 * tell it when it may stop early, and new ones give the cursor its new line and column.
 */
#include "ui/edit/wrap.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vk::edit {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Where a line that starts at pos ends: after the last blank among its
// first width characters, or after width characters when there is none.
std::size_t break_point(const std::string& chars, std::size_t pos, std::size_t width) {
    // The caller makes sure that more than width characters follow pos. For "ab cdef" with pos 0
    // and width 4, the blank at index 2 gives 3, so the line is "ab " and the next starts at
    // "cdef".
    for (std::size_t i = pos + width; i > pos; --i)
        if (chars[i - 1] == ' ') return i;
    return pos + width;
}

// Lays out the paragraph's characters from line `first` on. With may_stop,
// it ends at the first old line after `edited` that starts on a new line
// start; otherwise it runs to the paragraph's end.
Reflow rewrap(TextLines& text, std::size_t first, std::size_t edited, std::size_t width, Pos& cursor,
              bool may_stop) {
    TextLines& lines = text;
    // A width of 0 would make the break point equal pos, and the loop would never advance.
    width = std::max<std::size_t>(width, 1);

    // The paragraph's characters, pulled in line by line as far as needed.
    std::string chars;
    std::vector<std::size_t> old_starts;
    std::size_t next = first;
    bool more = true;
    Break last_break = Break::None;
    std::size_t cursor_at = kNone, cursor_beyond = 0;
    auto pull = [&] {
        const Line& l = lines[next];
        old_starts.push_back(chars.size());
        if (next == cursor.line) {
            // A cursor past the line's end is split: column 12 on a line of 10 characters gives 10
            // and an excess of 2.
            std::size_t c = std::min(cursor.col, l.text.size());
            cursor_at = chars.size() + c;
            cursor_beyond = cursor.col - c;
        }
        chars += l.text;
        last_break = l.end;
        more = l.end == Break::Soft && next + 1 < lines.count();
        ++next;
    };
    pull();

    std::vector<std::string> out;
    std::vector<std::size_t> out_starts;
    std::size_t pos = 0;
    std::size_t kept = kNone;  // the first old line kept as it was
    for (;;) {
        while (more && chars.size() - pos <= width) pull();
        out_starts.push_back(pos);
        if (!more && chars.size() - pos <= width) {
            out.push_back(chars.substr(pos));
            pos = chars.size();
            break;
        }
        std::size_t brk = break_point(chars, pos, width);
        out.push_back(chars.substr(pos, brk - pos));
        pos = brk;
        if (may_stop) {
            auto it = std::lower_bound(old_starts.begin(), old_starts.end(), pos);
            std::size_t j = static_cast<std::size_t>(it - old_starts.begin());
            // Only a line below the edited one may be kept, and only if its old start is exactly
            // where the next new line would begin.
            if (it != old_starts.end() && *it == pos && first + j > edited) {
                kept = first + j;
                break;
            }
        }
    }

    std::size_t old_count = (kept != kNone ? kept : next) - first;
    std::size_t new_count = out.size();
    auto ptrdiff = [](std::size_t v) { return static_cast<std::ptrdiff_t>(v); };
    std::ptrdiff_t added = ptrdiff(new_count) - ptrdiff(old_count);
    bool changed = added != 0;
    for (std::size_t k = 0; k < new_count && !changed; ++k) {
        // When a line is kept, the paragraph goes on into it, so the last rewritten line ends
        // softly too.
        Break end = kept == kNone && k + 1 == new_count ? last_break : Break::Soft;
        changed = lines[first + k].text != out[k] || lines[first + k].end != end;
    }
    if (new_count > old_count)
        lines.insert_blank(first + old_count, new_count - old_count);
    else if (new_count < old_count)
        lines.erase(first + new_count, first + old_count);
    for (std::size_t k = 0; k < new_count; ++k) {
        lines[first + k].text = std::move(out[k]);
        lines[first + k].end = Break::Soft;
    }
    if (kept == kNone) lines[first + new_count - 1].end = last_break;

    if (cursor_at != kNone && cursor.line < first + old_count) {
        if (kept != kNone && cursor_at >= pos) {
            cursor = Pos{first + new_count, cursor_at - pos + cursor_beyond};
        } else {
            // With new starts 0, 6 and 12, offset 8 lands on the second line at column 2; an
            // offset equal to a start goes to the line beginning there.
            auto it = std::upper_bound(out_starts.begin(), out_starts.end(), cursor_at);
            std::size_t k = static_cast<std::size_t>(it - out_starts.begin()) - 1;
            cursor = Pos{first + k, cursor_at - out_starts[k] + cursor_beyond};
        }
    } else if (cursor.line >= first + old_count) {
        cursor.line = static_cast<std::size_t>(ptrdiff(cursor.line) + added);
    }
    return Reflow{first, new_count, added, changed};
}

}  // namespace

Reflow reflow_after_edit(TextLines& text, std::size_t edited, std::size_t width, Pos& cursor) {
    std::size_t first = edited;
    // After a deletion, the edited line's first word may fit at the end of the line before.
    if (first > 0 && text[first - 1].end == Break::Soft) --first;
    return rewrap(text, first, edited, width, cursor, true);
}

Reflow reformat_paragraph(TextLines& text, std::size_t line, std::size_t width, Pos& cursor) {
    std::size_t first = line;
    while (first > 0 && text[first - 1].end == Break::Soft) --first;
    return rewrap(text, first, line, width, cursor, false);
}

}  // namespace vk::edit
