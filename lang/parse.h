// How statements are parsed, and the table of statement parsers keyed by
// keyword: the one place new commands plug in. A file of commands defines
// its makers and registers them in a function listed in command_table.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/program.h"
#include "lang/source.h"
#include "lang/statement.h"
#include "lang/symbols.h"
#include "expr/expr.h"
#include "syntax/lexer.h"

namespace vk::lang {

class ProcScope;

// The parsing of one statement: the line it stands on, a cursor over the
// rest of it, and the nested statements of a block statement.
class Parse {
public:
    const LogicalLine& line() const { return *line_; }
    int line_number() const { return line_->line; }

    // What is left of the line from the cursor, and whether nothing is.
    std::string_view rest() const;
    bool at_end() const { return rest().empty(); }
    std::size_t cursor() const { return pos_; }
    // Moving on over text takes it as a clause written as it stands; moving
    // back (after looking ahead) forgets the clauses taken past the place.
    void set_cursor(std::size_t pos);
    // Takes the rest of the line as read (a clause written as it stands).
    void skip_rest();

    // Takes the keyword when it comes next (any case; four letters or more
    // of it do, as the language lets keywords be cut).
    bool word(std::string_view keyword);
    // Takes the keyword, already read at [begin, end) of the line, as word() does.
    void take_word(std::string_view keyword, std::size_t begin, std::size_t end);
    // Takes the punctuation when it comes next (",", "(", "TO" is a word).
    bool symbol(std::string_view s);
    // The next identifier as written; "" (and an error) when there is none.
    std::string name();
    // A field's name, alone or after its alias ("CUST->NAME"), as one name.
    std::string field_name();
    // Where the name last taken by name() begins on the line.
    std::size_t name_offset() const { return name_offset_; }
    // One expression; stops before what cannot go on with it.
    Expression expression();
    // The expression a line that is one stands for: there '=' between a
    // variable and a value assigns (x = 1, Total(), n++).
    Expression statement_expression();
    // Expressions separated by commas.
    std::vector<Expression> expression_list();
    // An expression a value can be stored in (after TO).
    Expression target();
    // A file or alias name as commands take it: a bare name (CUSTOMER,
    // data\cust.dbf), a text in quotes, "(expression)" or "&macro"; the
    // expression gives the name as text when run.
    Expression name_expression();

    // Each expression, name or text taken is a clause of the statement,
    // named by the keyword taken last (the command's own at first); a
    // keyword that nothing follows is a clause of its own (NEW, ALL).
    // This names the clauses that follow, up to the next keyword, where a
    // symbol or a list's item begins them rather than a keyword
    // (FOR i := 1: ":="; REPLACE a WITH 1, b WITH 2: each field "REPLACE").
    // The name is kept as a view: give a literal.
    void clause_name(std::string_view name);
    std::string_view clause_name() const { return clause_name_; }

    // Records a syntax error at the cursor (or at an offset of the line).
    void error(std::string message);
    void error_at(std::size_t offset, std::string message);
    bool failed() const { return failed_; }

    // The statements of a block, up to a line that begins with one of the
    // words (ENDIF, ELSE, ...). end gets the word found (in upper case, as
    // listed) and the cursor then stands behind it on that line; "" when
    // the procedure or file ended first (the error is already recorded).
    Body body_until(std::initializer_list<std::string_view> ends, std::string& end, std::string_view opener);

    // The lines that follow as written (the inside of TEXT ... ENDTEXT).
    std::vector<std::string> raw_lines();

    // Declarations, resolved now so that the names become slots.
    int declare_local(const std::string& name);
    // MEMVAR / FIELD: what the name means in the lines after this one, in
    // this procedure, or with file_wide, when written before the first
    // procedure, in the whole file.
    void declare_name(const std::string& name, NameSlot::Declared what, bool file_wide, const std::string& alias = "");
    // The procedure reads its arguments by PARAMETERS.
    void note_parameters();
    std::shared_ptr<Value> declare_static(const std::string& name, Expression init);
    // The names seen so far; lives as long as the program, so a statement
    // may keep it to parse a macro when it runs.
    const NameScope* scope() const;

    // Names called, for the check of undefined procedures.
    // args: how many arguments it has (CallRef::kUnknown for DO), literals
    // the type letter of each one written as a literal (' ' for others).
    void note_call(const std::string& name, std::size_t offset, std::size_t args = CallRef::kUnknown,
                   std::string literals = {});
    void note_external(const std::string& name);
    // For the program's symbols: a name declared at an offset of the line
    // (alias: FIELD … IN alias), and a SET PROCEDURE TO file.
    void note_declaration(SymbolKind kind, const std::string& name, std::size_t offset, std::string alias = {});
    void note_procedure_file(const std::string& name);

    // The parser of a file; statements do not make these.
    struct Impl;
    Parse(Impl& impl, const LogicalLine& line, std::size_t pos);
    ~Parse();
    Parse(const Parse&) = delete;
    Parse& operator=(const Parse&) = delete;
    // The clauses begin after the command's keywords (the last of which names the first).
    void start_clauses(std::string_view keywords);
    // Gives the statement the clauses taken, kept with the program's.
    void give_clauses(Statement& s);
    void drop_clauses();

private:
    Impl& impl_;
    const LogicalLine* line_;
    std::size_t pos_;
    std::size_t name_offset_ = 0;
    bool failed_ = false;
    // The clauses: where this statement's begin among those the file parser
    // holds (a block's nested statements take theirs after them), the name
    // of the next, and the keyword taken last while nothing has followed it.
    std::size_t clauses_from_;
    std::string_view clause_name_;
    struct Pending {
        std::string_view word, name_before;
        std::size_t begin, end;
    };
    std::optional<Pending> pending_;
    bool recording_ = true;  // false on a block's closing line (ENDIF, NEXT i, END SEQUENCE)
    void take(Clause::Kind kind, std::size_t begin, std::size_t end, Expression e = {});
    // The expression at the cursor read by parse, its calls and clause noted.
    Expression parsed_expression(Expression (*parse)(std::string_view, const NameScope*));
    // The word at the cursor, read by lx; false (and the error) when none stands there.
    bool word_at_cursor(syntax::Lexer& lx, syntax::Token& w);
    // A name taken from begin to end: the cursor behind it, its clause noted.
    void took_name(std::size_t begin, std::size_t end);
    void flush_pending();
    void note_expression(const Expression& e, std::size_t start);
};

using StatementMaker = std::function<StatementPtr(Parse&)>;

// The statement parsers by their keywords: "?" or "IF" or two words as
// "DO WHILE", tried before the first word alone.
class CommandTable {
public:
    void add(std::string_view keywords, StatementMaker make);
    // The maker for a line, taking its keywords from p; null when none fits.
    // keywords gets the entry's keywords ("DO WHILE"), which live as long as the table.
    const StatementMaker* match(Parse& p, std::string_view* keywords = nullptr) const;
    // Whether the word begins a statement of the table (so "IF (x)" is not a call).
    bool is_keyword(std::string_view word) const;
    // Whether a statement's keywords ("SET FORMAT", "USE") have a parser:
    // their own, or one of their first word alone.
    bool knows(std::string_view keywords) const;

private:
    struct Entry {
        std::string first, second, keywords;
        StatementMaker make;
    };
    std::vector<Entry> entries_;
    // The entries by the first letter of their first word, in the order
    // they were added; kSymbols holds "?", "@" and the like.
    static constexpr std::size_t kSymbols = 26;
    static std::size_t bucket(std::string_view word);
    std::vector<std::size_t> by_first_[kSymbols + 1];
};

// The one table, filled on first use by the functions listed in command_table.cpp.
const CommandTable& commands();

// Whether a word is the keyword, whole or cut to four letters or more.
using syntax::keyword_matches;

}  // namespace vk::lang
