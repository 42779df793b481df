/*
 * Converts text both ways between UTF-8 and code page 437. parser_text takes one UTF-8 step at a
 * time, settles line ends and notes the place of each character the code page lacks; editor_text
 * maps the upper half back.
 */
#include "lsp/parser_text.h"

#include "lsp/text_document.h"
#include "terminal/cp437.h"

namespace vk::lsp {

namespace {

// The mask keeps the lead byte's payload bits: for C3 A9, len 2 leaves 3, and 3 << 6 | 0x29 is E9.
// len must stay within s, as no bound is checked here.
char32_t decode(std::string_view s, std::size_t i, std::size_t len) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (len == 1) return c;
    char32_t cp = c & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

}  // namespace

ParserText parser_text(std::string_view utf8) {
    ParserText out;
    out.text.reserve(utf8.size());
    int line = 0, col = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        Utf8Step step = utf8_step(utf8, i);
        char32_t cp = decode(utf8, i, step.bytes);
        // The CR of a CR LF pair is copied like a character and the LF after it ends the line, so
        // the pair counts as one line end.
        bool crlf = cp == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n';
        i += step.bytes;
        if (cp == '\n' || (cp == '\r' && !crlf)) {
            out.text += '\n';
            ++line;
            col = 0;
            continue;
        }
        if (cp < 0x80) {
            out.text += static_cast<char>(cp);
        } else if (std::optional<uint8_t> b = unicode_to_cp437(cp)) {
            out.text += static_cast<char>(*b);
        } else {
            // A stand-in that begins no name and no number, so the parser
            // reports what it would report for the character itself.
            out.text += '\x7F';
            out.unmappable.push_back({line, col, cp});
        }
        ++col;
    }
    return out;
}

std::string editor_text(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (char c : cp437) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80) out += c;
        else out += utf8_encode(cp437_to_unicode(u));
    }
    return out;
}

}  // namespace vk::lsp
