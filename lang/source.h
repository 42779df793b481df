// Program source as the editor holds it (CP437 bytes, CR LF or LF lines,
// soft breaks), read into logical lines: comments dropped, ';' at a line's
// end joining the next, #include and #define done.
#pragma once

#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/range.h"
#include "syntax/lexer.h"

namespace vk::lang {

// The characters a name starts with and goes on with.
using syntax::ident_char;
using syntax::ident_start;

// A message about a place in the source: errors stop a program before it
// starts, warnings do not.
struct Diagnostic {
    std::string file;
    int line = 0;
    int col = 0;  // from 1
    bool warning = false;
    std::string message;
};

// "FILE:LINE:COL: error: message", the form editors' quickfix lists read.
std::string format_diagnostic(const Diagnostic& d);

// Where a stretch of a logical line came from.
struct Piece {
    std::size_t offset;  // in the logical line's text
    int line;            // physical line, from 1
    int col;             // of that stretch's first byte, from 1
    bool made = false;   // text a #define or a rule put there: all of it stands at col,
    Position made_end{};  // for the written text from col up to here (the name, the rule's use)
};

struct LogicalLine {
    std::string text;                   // trimmed, comments removed
    std::shared_ptr<const std::string> file;
    int line = 0;                       // where it begins
    std::vector<Piece> pieces;
    bool raw = false;                   // a line inside TEXT ... ENDTEXT, as written

    // The physical line and column of an offset in text.
    std::pair<int, int> place(std::size_t offset) const;
    // Where the text from begin up to end was written; text a #define or a
    // rule put there stands for the whole of what was written in its place.
    Range span(std::size_t begin, std::size_t end) const;
    // Whether the byte at offset is text a #define or a rule put there.
    bool made_at(std::size_t offset) const;
};

// Builds a logical line from stretches of others and text that a #define
// or a rule made, keeping where each stretch came from.
class LineBuilder {
public:
    explicit LineBuilder(const LogicalLine& like);
    void copy(const LogicalLine& from, std::size_t begin, std::size_t end);
    void copy(const LogicalLine& from) { copy(from, 0, from.text.size()); }
    // Text that stands for the source written over `at` (a name a #define
    // replaces, a rule's use).
    void made(std::string_view text, Range at);
    std::size_t size() const { return out_.text.size(); }
    void reserve(std::size_t pieces) { out_.pieces.reserve(pieces); }
    LogicalLine take() { return std::move(out_); }

private:
    LogicalLine out_;
};

// Reads another file for #include: its bytes, or nothing when it cannot be read.
using IncludeReader = std::function<std::optional<std::string>(const std::string& name)>;

// A #define as written: its name, the rest of its line, and where it stands.
struct DefineSite {
    std::string name, value, file;
    int line = 0, col = 0;
};

struct Source {
    std::vector<LogicalLine> lines;
    std::vector<Diagnostic> errors;
    std::vector<DefineSite> defines;
    std::vector<std::string> includes;  // the file's own #include names, as written
};

// How many lines a text has: its LFs, and one more for what follows the last.
std::size_t line_count(std::string_view text);

// Splits a file's text into logical lines; errors (an unclosed /* block, a
// bad #include) are collected, not thrown.
Source read_source(std::string_view text, const std::string& file, const IncludeReader& include);

}  // namespace vk::lang
