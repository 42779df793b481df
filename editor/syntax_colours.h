// Syntax colours for the program editor: comments, strings, numbers, the
// commands of the COMAND table and the functions of the FUNCT table, each in
// a colour of the scheme C_SYNTAX. A line is coloured from its own text and
// whether it starts inside a /* ... */ comment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "formats/value.h"
#include "ui/edit/painter.h"

namespace velkan {

// Comments, strings, numbers, commands, functions: readable on the editing
// scheme's background.
inline constexpr const char* kSyntaxColours = "N+/BG,R/BG,RB/BG,W+/BG,B/BG";

// PUBLIC C_SYNTAX with the defaults; COLORS.MEM, read by the toolkit's next
// box, may hold others.
void declare_syntax_colours();

struct SyntaxScheme {
    uint8_t comment, string, number, command, function;
};
// The five pairs of a colour text; a pair missing or empty, or a value that
// is not a text, takes the default.
SyntaxScheme syntax_scheme(const vk::Value& colours);

// The words the colours know, in upper case.
class SyntaxWords {
public:
    // A COMAND entry ("SET COLOR TO", "@...SAY") and its syntax text: its
    // first word begins statements; the upper-case words of both, outside
    // <...> and quotes, are the statements' keywords.
    void add_command(std::string_view name, std::string_view syntax);
    // A FUNCT entry ("CHR()").
    void add_function(std::string_view name);

    // A statement's first word: a command, or one cut to four letters or more.
    bool begins_statement(std::string_view word) const;
    bool keyword(std::string_view word) const { return keywords_.count(upper(word)) > 0; }
    bool function(std::string_view word) const { return functions_.count(upper(word)) > 0; }

private:
    static std::string upper(std::string_view word);
    std::vector<std::string> commands_;  // sorted
    std::unordered_set<std::string> keywords_, functions_;
};

// From the COMAND and FUNCT tables; their current records stay as they were.
SyntaxWords words_from_tables();

class SyntaxPainter : public vk::edit::LinePainter {
public:
    SyntaxPainter(SyntaxWords words, SyntaxScheme scheme) : words_(std::move(words)), scheme_(scheme) {}
    bool paint(std::string_view line, bool inside, uint8_t* attrs) const override;
    bool carry(std::string_view line, bool inside) const override;

private:
    enum class Kind { Comment, String, Number, Command, Function };
    // Marks the kinds of a line's parts (kPainting false: only the state
    // it ends in matters, so words that cannot change it are not looked up).
    template <bool kPainting, class Mark>
    bool scan(std::string_view line, bool inside, Mark mark) const;
    SyntaxWords words_;
    SyntaxScheme scheme_;
};

// The editor's painter for this display: none on a monochrome one.
std::unique_ptr<vk::edit::LinePainter> syntax_painter();

}  // namespace velkan
