/*
 * Tells what a name at a place in source text means. name_at picks the word there and whether it
 * is used as a call or a value; the free resolve looks it up in one file's tables, and
 * DirectorySymbols::resolve goes on to the other files when a call finds nothing in its own. A
 * Meaning points into the FileSymbols that answered, so it must not outlive that table.
 */
#include "lang/symbols.h"

#include <algorithm>
#include <climits>

#include "formats/textfns.h"
#include "lang/interpreter.h"
#include "syntax/lexer.h"

namespace vk::lang {

const char* kind_name(SymbolKind k) {
    switch (k) {
        case SymbolKind::Undeclared: return "field or memory variable";
        case SymbolKind::Procedure: return "PROCEDURE";
        case SymbolKind::Function: return "FUNCTION";
        case SymbolKind::Builtin: return "built-in function";
        case SymbolKind::Define: return "#define";
        case SymbolKind::Local: return "LOCAL";
        case SymbolKind::Static: return "STATIC";
        case SymbolKind::Parameter: return "parameter";
        case SymbolKind::Private: return "PRIVATE";
        case SymbolKind::Public: return "PUBLIC";
        case SymbolKind::Parameters: return "PARAMETERS";
        case SymbolKind::Memvar: return "MEMVAR";
        case SymbolKind::Field: return "FIELD";
    }
    // Reached only by a value that none of the cases names; without a default, a compiler can warn
    // of a kind left out.
    return "";
}

const Routine* FileSymbols::routine_at(Position p) const {
    for (const Routine& r : routines)
        if (r.range.contains(p)) return &r;
    return nullptr;
}

namespace {

// A routine of the file by name; others_only: one another file may call.
const Routine* routine_named(const FileSymbols& f, std::string_view name, bool others_only) {
    // When two routines share a name, the first in the list wins.
    for (const Routine& r : f.routines)
        if (same_ignoring_case(r.name, name) && !(others_only && r.is_static)) return &r;
    return nullptr;
}

Meaning routine_meaning(const FileSymbols& f, const Routine& r) {
    Meaning m;
    m.kind = r.function ? SymbolKind::Function : SymbolKind::Procedure;
    m.routine = &r;
    m.file = f.path;
    return m;
}

}  // namespace

Meaning resolve(const FileSymbols& file, std::string_view name, Position at, Use use, const BuiltinTest& builtin) {
    Meaning m;
    // #define names are replaced before anything else reads the line, in their own case.
    for (const Define& d : file.defines) {
        // The loop runs on after a match, so of several #defines of one name above the place, the
        // last in the list counts.
        if (d.name == name && d.at.begin <= at) {
            m.kind = SymbolKind::Define;
            m.define = &d;
            m.file = file.path;
        }
    }
    if (m.define) return m;
    // A call never looks at declarations, so a LOCAL of the same name does not hide a routine. The
    // file's own routines, static ones too, come before built-ins.
    if (use == Use::Call) {
        if (const Routine* r = routine_named(file, name, false)) return routine_meaning(file, *r);
        if (builtin && builtin(upper(name))) m.kind = SymbolKind::Builtin;
        return m;
    }
    // The innermost declaration seen from here: the routine's own before the file's.
    const Declaration* found = nullptr;
    for (const Declaration& d : file.declarations) {
        if (!same_ignoring_case(d.name, name) || !d.visible.contains(at)) continue;
        if (!found || (found->routine.empty() && !d.routine.empty()) ||
            (found->routine.empty() == d.routine.empty() && found->at.begin < d.at.begin))
            found = &d;
    }
    if (found) {
        m.kind = found->kind;
        m.declaration = found;
        m.file = file.path;
    }
    return m;
}

std::optional<NameAt> name_at(std::string_view text, Position at) {
    // The line the place is on, and whether a /* comment is open at its start.
    std::size_t begin = 0;
    bool in_comment = false;
    for (int line = 1; line < at.line; ++line) {
        std::size_t nl = text.find('\n', begin);
        if (nl == std::string_view::npos) return std::nullopt;
        syntax::Lexer lx(text.substr(begin, nl - begin), in_comment, true);
        while (lx.next().kind != syntax::Tok::End) {
        }
        in_comment = lx.in_comment();
        begin = nl + 1;
    }
    // On a last line without LF, find gives npos; the length is then too large and substr cuts it
    // to what is left.
    std::string_view line = text.substr(begin, text.find('\n', begin) - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    syntax::Lexer lx(line, in_comment, true);
    syntax::Token before;
    for (syntax::Token t = lx.next(); t.kind != syntax::Tok::End; before = t, t = lx.next()) {
        if (t.kind != syntax::Tok::Word) continue;
        // Token offsets count from 0, columns from 1: in "x = foo" the name has offsets 4 to 7, so
        // columns 5 to 8 match.
        int from = static_cast<int>(t.begin) + 1, to = static_cast<int>(t.end) + 1;
        if (at.col < from || at.col > to) continue;  // the column just behind a name still names it
        std::size_t after = t.end;
        while (after < line.size() && (line[after] == ' ' || line[after] == '\t')) ++after;
        bool call = (after < line.size() && line[after] == '(') ||
                    (before.kind == syntax::Tok::Word && same_ignoring_case(before.text(line), "DO"));
        return NameAt{std::string(t.text(line)), {{at.line, from}, {at.line, to}}, call ? Use::Call : Use::Value};
    }
    return std::nullopt;
}

std::shared_ptr<const FileSymbols> symbols_of(std::string_view text, const std::string& path,
                                              const IncludeReader& include) {
    return parse_program(text, path, include)->symbols;
}

void DirectorySymbols::add(std::shared_ptr<const FileSymbols> file) {
    for (auto& f : files_)
        if (f->path == file->path) {
            // Replaced in its old slot, which keeps the order in which resolve searches the files.
            f = std::move(file);
            return;
        }
    files_.push_back(std::move(file));
}

const FileSymbols* DirectorySymbols::file(const std::string& path) const {
    for (const auto& f : files_)
        if (f->path == path) return f.get();
    return nullptr;
}

Meaning DirectorySymbols::resolve(const std::string& path, std::string_view name, Position at, Use use) const {
    const FileSymbols* own = file(path);
    // No built-in test is passed, so that a routine in another file is found before a built-in of
    // that name. An unknown path starts as Undeclared, and its calls are still looked up in the
    // other files.
    Meaning m = own ? lang::resolve(*own, name, at, use, nullptr) : Meaning{};
    if (m.kind != SymbolKind::Undeclared || use != Use::Call) return m;
    for (const auto& f : files_) {
        if (f.get() == own) continue;
        if (const Routine* r = routine_named(*f, name, true)) return routine_meaning(*f, *r);
    }
    if (builtin_ && builtin_(upper(name))) m.kind = SymbolKind::Builtin;
    return m;
}

}  // namespace vk::lang
