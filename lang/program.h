// A parsed .PRG file: its procedures and functions, the first of which is
// the main procedure, and what its parsing found wrong.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lang/scope.h"
#include "lang/source.h"
#include "lang/statement.h"
#include "lang/symbols.h"
#include "expr/expr.h"

namespace vk::lang {

struct ProcDef {
    std::string name;  // upper case
    bool function = false;
    bool implicit = false;  // the statements before the first PROCEDURE, named after the file
    std::shared_ptr<const std::string> file;
    int line = 0;
    int declared_params = 0;  // FUNCTION f(a, b): the first LOCAL slots
    int frame_size = 0;       // LOCAL slots in all
    bool takes_parameters = false;  // has a PARAMETERS statement: it reads the argument list
    Body body;
};

// A STATIC variable and the value it starts with, set when the file is loaded.
struct StaticInit {
    std::shared_ptr<Value> cell;
    Expression init;  // not ok(): starts undefined
};

// A name the program calls (a function in an expression, or DO name).
struct CallRef {
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::string name;
    // Where it is called: the file it is written in (an #include file's own), line, column.
    std::shared_ptr<const std::string> file;
    int line = 0, col = 0;
    std::size_t args = kUnknown;  // a call in an expression: how many arguments it has
    std::string literals;         // the type letter of each argument written as a literal, ' ' for others

    Diagnostic diagnostic(bool warning, std::string message) const { return {*file, line, col, warning, std::move(message)}; }
};

struct Program {
    std::string path;
    std::vector<std::unique_ptr<ProcDef>> procs;  // the main procedure first
    std::vector<StaticInit> statics;
    std::vector<CallRef> calls;
    std::vector<std::string> externals;  // EXTERNAL names
    std::vector<Diagnostic> errors;
    bool ok() const { return errors.empty(); }
    // The clauses of all its statements, each statement's together (Statement::clauses).
    std::vector<Clause> clauses;
    // What the checker reports that the parser found on its way; they do not stop a run.
    std::vector<Diagnostic> findings;
    // What its names mean, for the checker and the editor's tools.
    std::shared_ptr<FileSymbols> symbols = std::make_shared<FileSymbols>();

    // The names of the file and of each procedure, kept as long as the
    // program: statements that parse a macro when run look names up there.
    ProcScope& new_scope(const ProcScope* file) { return *scopes.emplace_back(std::make_unique<ProcScope>(file)); }
    std::vector<std::unique_ptr<ProcScope>> scopes;
};

// The innermost statement whose text holds the place (a block holds its
// body's lines and its own: ELSE, ENDIF), null where none stands (a blank
// line, a comment, a routine's header). Statements an #include brought in
// stand at the lines of their own file.
const Statement* statement_at(const Program& prog, Position at);
// The clause whose text holds the place; null on the statement's keywords.
const Clause* clause_at(const Statement& s, Position at);

// Parses a whole file. include reads #include files (of the file's directory).
std::shared_ptr<Program> parse_program(std::string_view text, const std::string& path, const IncludeReader& include);

}  // namespace vk::lang
