// The text a terminal sends between the markers of a bracketed paste
// (ESC [ 200 ~ ... ESC [ 201 ~): typed as it stands, like a file typed in,
// never carried out as keys.
#pragma once

#include <cstddef>
#include <string_view>

#include "terminal/terminal.h"

namespace vk {

inline constexpr std::string_view kPasteStart = "\x1b[200~";
inline constexpr std::string_view kPasteEnd = "\x1b[201~";

struct PastedStep {
    enum Kind {
        Key,          // a character of the text (literal), Enter or Tab
        Drop,         // nothing to type
        Unmappable,   // a character without a CP437 form
        End,          // the end marker
        More,         // the bytes could still become more than they are
    } kind = More;
    KeyEvent key{};
    std::size_t used = 0;
};

// The next step of a pasted text at the front of s. Each line end (CR LF,
// CR or LF) is Enter; a control character is a literal character; UTF-8 is
// turned into CP437. With final set, bytes that are not whole yet are taken
// as they stand.
PastedStep decode_pasted(std::string_view s, bool final);

}  // namespace vk
