/*
 * Takes one step from the front of a pasted text, testing for the end marker first, then line ends
 * and control bytes, then UTF-8. The caller moves on by the step's used count; More uses nothing,
 * so it needs further bytes or final set.
 */
#include "terminal/pasted_text.h"

#include "terminal/cp437.h"
#include "terminal/key_codes.h"

namespace vk {

namespace {

PastedStep key_of(int code, std::size_t used, bool literal = true) {
    return PastedStep{PastedStep::Key, KeyEvent{code, false, literal}, used};
}

}  // namespace

PastedStep decode_pasted(std::string_view s, bool final) {
    if (s.starts_with(kPasteEnd)) return PastedStep{PastedStep::End, {}, kPasteEnd.size()};
    if (!final && s.size() < kPasteEnd.size() && kPasteEnd.starts_with(s)) return PastedStep{};
    // With final set, s must hold at least one byte; without it, an empty s has already returned
    // More.
    unsigned char b = static_cast<unsigned char>(s[0]);
    if (b == '\r') {
        if (s.size() == 1 && !final) return PastedStep{};  // an LF may follow
        return key_of(key::Enter, s.size() > 1 && s[1] == '\n' ? 2 : 1, false);
    }
    if (b == '\n') return key_of(key::Enter, 1, false);
    if (b == '\t') return key_of(key::Tab, 1, false);
    // NUL is no key, and byte 26 would end the text where a memo stores it.
    if (b == 0 || b == 26) return PastedStep{PastedStep::Drop, {}, 1};
    if (b < 0x80) return key_of(b, 1);
    std::size_t length = utf8_length(b);
    if (length == 0) return PastedStep{PastedStep::Unmappable, {}, 1};
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= s.size()) return final ? PastedStep{PastedStep::Unmappable, {}, k} : PastedStep{};
        // The byte that breaks a character is not used up: E2 41 gives Unmappable for E2, then A
        // is typed.
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return PastedStep{PastedStep::Unmappable, {}, k};
    }
    std::string cp437 = utf8_to_cp437(s.substr(0, length));
    if (cp437.size() != 1) return PastedStep{PastedStep::Unmappable, {}, length};
    return key_of(static_cast<unsigned char>(cp437[0]), length);
}

}  // namespace vk
