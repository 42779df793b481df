// What the names of a program mean. A file, read once by the parser, gives
// its routines, #defines and declarations with the places they are seen;
// a directory joins its files. One query answers "what does this name at
// this place mean" for the checker, the editor and the language server.
//
//   std::shared_ptr<const FileSymbols> s = symbols_of(text, "/dir/MAIN.PRG", include);
//   Meaning m = resolve(*s, "total", {12, 5}, Use::Value);   // a LOCAL? a FIELD? a #define?
//   std::optional<NameAt> n = name_at(text, {12, 5});        // the name the cursor stands on
//   DirectorySymbols dir(is_builtin);                        // the files of a directory
//   dir.add(s);
//   Meaning f = dir.resolve("/dir/MAIN.PRG", n->name, n->range.begin, n->use);
//
// Lines and columns count from 1 and are those of the text as written
// (before ';' joins lines and #define replaces names).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/range.h"
#include "lang/source.h"

namespace vk::lang {

enum class SymbolKind {
    Undeclared,  // no declaration: a field or a memory variable, as the run time finds it
    Procedure,
    Function,
    Builtin,     // a function of the run time
    Define,      // #define
    Local,
    Static,
    Parameter,   // named in FUNCTION f(a, b): a LOCAL that takes an argument
    Private,
    Public,
    Parameters,  // named by a PARAMETERS statement: a PRIVATE that takes an argument
    Memvar,
    Field,
};
// "LOCAL", "FUNCTION", "built-in function" …: the kind as a user reads it.
const char* kind_name(SymbolKind k);

struct Declaration {
    std::string name;     // as written
    SymbolKind kind;
    Range at;             // the name where it is declared
    Range visible;        // from the declaration to the end of its routine, or of the file
    std::string routine;  // upper case; "" for a declaration of the whole file
    std::string alias;    // FIELD … IN alias
};

struct Routine {
    std::string name;  // as written
    bool function = false;
    bool is_static = false;  // STATIC FUNCTION: seen only in its own file
    std::vector<std::string> params;
    Range range;    // from its header to its last line
    Range name_at;  // the name in the header
    std::string comment;  // the comment lines right above the header, without their markers
};

struct Define {
    std::string name;
    std::string value;  // the text it stands for (with its parameters: "(a, b) a + b")
    Range at;
    std::string file;   // the file's own path, or the #include file's name as written
};

// Where a name is used: `Use::Call` before '(' or after DO, `Use::Value` elsewhere.
enum class Use { Value, Call };

struct Reference {
    std::string name;
    Range at;
    Use use;
    bool by_reference = false;  // @name in an argument list
};

struct FileSymbols {
    std::string path;
    std::vector<Routine> routines;  // in text order
    std::vector<Declaration> declarations;
    std::vector<Define> defines;
    std::vector<Reference> references;        // names in statements, keywords left out
    std::vector<std::string> includes;        // #include files, as written
    std::vector<std::string> procedure_files;  // SET PROCEDURE TO files, as written
    std::vector<Position> macros;  // where a & macro stands: a name inside a text may be read there

    // The routine whose lines hold the place; null outside any (before the
    // first, in a file that has statements of its own before it).
    const Routine* routine_at(Position p) const;
};

struct Meaning {
    SymbolKind kind = SymbolKind::Undeclared;
    const Declaration* declaration = nullptr;  // a variable's
    const Routine* routine = nullptr;          // a procedure's or function's
    const Define* define = nullptr;
    std::string file;  // the file that declares or defines it; "" for built-ins and the undeclared
};

// A name as the file's own declarations, #defines and routines resolve it;
// builtin tells which names are functions of the run time (may be null).
using BuiltinTest = std::function<bool(const std::string& upper_name)>;
Meaning resolve(const FileSymbols& file, std::string_view name, Position at, Use use,
                const BuiltinTest& builtin = nullptr);

// The name (a word of code, not of a comment or a text) at a place of the text.
struct NameAt {
    std::string name;
    Range range;
    Use use;
};
std::optional<NameAt> name_at(std::string_view text, Position at);

// The symbols of a file's text (parsed as --check parses it).
std::shared_ptr<const FileSymbols> symbols_of(std::string_view text, const std::string& path,
                                              const IncludeReader& include = nullptr);

// The files of a directory: a call that its own file does not define is
// looked up in the others (their non-STATIC routines), then among built-ins.
class DirectorySymbols {
public:
    explicit DirectorySymbols(BuiltinTest builtin = nullptr) : builtin_(std::move(builtin)) {}
    // Adds a file, or replaces the one of the same path.
    void add(std::shared_ptr<const FileSymbols> file);
    const FileSymbols* file(const std::string& path) const;
    const std::vector<std::shared_ptr<const FileSymbols>>& files() const { return files_; }
    Meaning resolve(const std::string& path, std::string_view name, Position at, Use use) const;

private:
    BuiltinTest builtin_;
    std::vector<std::shared_ptr<const FileSymbols>> files_;
};

}  // namespace vk::lang
