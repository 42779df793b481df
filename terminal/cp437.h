// Code page 437, the character set of texts and of the display buffer, and
// its mapping to Unicode at the terminal's edge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vk {

// The Unicode code point shown for a CP437 byte (control codes show as the
// PC's graphic characters: 1 is a smiling face, 222 a right half block).
char32_t cp437_to_unicode(uint8_t byte);
// The CP437 byte of a code point; none when the code page has no such
// character. ASCII maps to itself.
std::optional<uint8_t> unicode_to_cp437(char32_t cp);

std::string utf8_encode(char32_t cp);
// How many bytes the UTF-8 character a lead byte begins takes: 1 for
// ASCII, 2 to 4, or 0 for a byte that begins none.
std::size_t utf8_length(unsigned char lead);
// A whole CP437 text as UTF-8, and back (characters without a CP437 form
// are dropped).
std::string cp437_to_utf8(std::string_view text);
std::string utf8_to_cp437(std::string_view text);

}  // namespace vk
