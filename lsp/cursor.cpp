/*
 * Finds the name, the start of the statement and the lexical state around a cursor. A position is
 * first turned into a byte offset on its line, the line is scanned there byte by byte, and the
 * ends found are turned back into positions. Whether the cursor is inside a text or comment is
 * left to the lexer, which sees only the part of the line it is handed.
 */
#include "lsp/cursor.h"

#include "lang/source.h"
#include "syntax/lexer.h"
#include "lsp/prg_file.h"

namespace vk::lsp {

namespace {

// Where a position stands on its line, in bytes, and the position of a byte of that line.
std::size_t byte_on_line(const TextDocument& doc, const Position& p) {
    // The difference of two document offsets is taken because a character outside ASCII fills
    // several bytes, so p.character cannot index the line directly.
    return doc.offset_of(p) - doc.offset_of({p.line, 0});
}
Position position_on_line(const TextDocument& doc, int line, std::size_t byte) {
    return doc.position_of(doc.offset_of({line, 0}) + byte);
}

}  // namespace

std::optional<WordAt> word_at(const TextDocument& doc, const Position& p) {
    std::string_view line = doc.line(p.line);
    std::size_t at = byte_on_line(doc, p);
    // The scan runs both ways from the cursor, so a cursor inside a name or right behind it finds
    // the whole name.
    std::size_t b = at, e = at;
    while (b > 0 && lang::ident_char(line[b - 1])) --b;
    while (e < line.size() && lang::ident_char(line[e])) ++e;
    // A run that begins with a character no name can start with is refused as a whole, not cut
    // down to a name.
    if (b == e || !lang::ident_start(line[b])) return std::nullopt;
    Position start = position_on_line(doc, p.line, b);
    Position end = position_on_line(doc, p.line, e);
    return WordAt{std::string(line.substr(b, e - b)), {start, end}};
}

WordAt word_before(const TextDocument& doc, const Position& p) {
    std::string_view line = doc.line(p.line);
    std::size_t at = byte_on_line(doc, p);
    // Only the part left of the cursor counts. With no name there, start and end coincide, and the
    // range becomes a plain insertion point.
    std::size_t b = at;
    while (b > 0 && lang::ident_char(line[b - 1])) --b;
    Position start = position_on_line(doc, p.line, b);
    Position here = position_on_line(doc, p.line, at);
    return WordAt{std::string(line.substr(b, at - b)), {start, here}};
}

LineBefore line_before(const TextDocument& doc, const Position& p) {
    std::string_view line = doc.line(p.line);
    std::size_t at = byte_on_line(doc, p);
    std::size_t b = line.find_first_not_of(" \t");
    // On a blank line or within the indentation the text is empty and starts at the cursor: with "
    // USE" and the cursor at byte 2, b goes from 4 back to 2.
    if (b == std::string_view::npos || b > at) b = at;
    LineBefore out{line.substr(b, at - b), position_on_line(doc, p.line, b), false};
    if (p.line > 0) {
        std::string_view prev = doc.line(p.line - 1);
        std::size_t e = prev.find_last_not_of(" \t");
        // Blanks behind the ';' do not matter, but a ';' that ends a comment line continues
        // nothing.
        out.continued = e != std::string_view::npos && prev[e] == ';' && !is_comment_line(prev);
    }
    return out;
}

bool in_string_or_comment(std::string_view part) {
    // The language's own lexer says where texts and comments are.
    std::vector<syntax::Token> t = syntax::tokens(part, true);
    if (t.empty()) return false;
    // The part ends at the cursor, so its last token decides: an unclosed "abc holds the cursor, a
    // closed one does not. A comment that runs to the line's end holds it in any case.
    const syntax::Token& last = t.back();
    // A /* */ comment closed before the position is behind it.
    if (last.kind == syntax::Tok::Comment) return !(last.closed && part.substr(last.begin, 2) == "/*");
    return last.kind == syntax::Tok::Text && !last.closed;
}

char next_char_after(const TextDocument& doc, const WordAt& w) {
    std::string_view line = doc.line(w.range.end.line);
    std::size_t i = byte_on_line(doc, w.range.end);
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // A zero character means that only blanks, or nothing, follow the word on its line.
    return i < line.size() ? line[i] : '\0';
}

}  // namespace vk::lsp
