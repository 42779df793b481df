/*
 * Answers what a variable name at a place stands for, where that variable is used, and whether a
 * word is a routine's name. The program model decides within one file; around it the functions
 * walk the workspace's files and match names by memvar_key. A VarPlace, as variable_declarations
 * gives it, is what variable_uses starts from to go the other way.
 */
#include "lsp/resolve.h"

#include <set>

#include "formats/textfns.h"
#include "lang/parse.h"

namespace vk::lsp {

namespace {

// Matches by address, so d must come from the symbols of the same facts; the result points into
// facts.variables and lasts no longer than it.
const VarDecl* server_decl(const FileFacts& facts, const lang::Declaration* d) {
    for (const VarDecl& v : facts.variables)
        if (v.model == d) return &v;
    return nullptr;
}

bool declared_by_caller(const VarDecl& d) { return d.kind == "PRIVATE" || d.kind == "PARAMETERS"; }

}  // namespace

std::vector<VarPlace> variable_declarations(Workspace& ws, const PrgFile& f, const std::string& name, int line,
                                            int col) {
    const FileFacts& facts = f.facts();
    lang::Meaning m = lang::resolve(*facts.program->symbols, name, model_place(line, col), lang::Use::Value);
    // A declaration the model knows but facts.variables lacks falls through to the search by name.
    if (m.declaration)
        if (const VarDecl* d = server_decl(facts, m.declaration)) return {{&f, d}};
    std::string key = memvar_key(name);
    std::vector<VarPlace> publics, privates;
    for (PrgFile* other : ws.files())
        for (const VarDecl& d : other->facts().variables) {
            if (d.key != key) continue;
            if (d.kind == "PUBLIC") publics.push_back({other, &d});
            else if (declared_by_caller(d)) privates.push_back({other, &d});
        }
    return publics.empty() ? privates : publics;
}

std::vector<VarPlace> variables_seen(Workspace& ws, const PrgFile& f, int line, int col) {
    std::vector<VarPlace> out;
    std::set<std::string> seen;
    lang::Position here = model_place(line, col);
    const FileFacts& facts = f.recent_facts();
    // The scope test stands before the insert, so a declaration out of scope does not use up its
    // name. The file's own go first and win over a PUBLIC of the same key elsewhere.
    for (const VarDecl& d : facts.variables)
        if (d.model->visible.contains(here) && seen.insert(d.key).second) out.push_back({&f, &d});
    for (PrgFile* other : ws.files())
        for (const VarDecl& d : other->recent_facts().variables)
            if (d.kind == "PUBLIC" && seen.insert(d.key).second) out.push_back({other, &d});
    return out;
}

std::vector<NamePlace> variable_uses(Workspace& ws, const VarPlace& v) {
    std::vector<NamePlace> out;
    auto uses_in = [&](const PrgFile& file, bool undeclared_too) {
        const lang::FileSymbols& s = *file.facts().program->symbols;
        for (const lang::Reference& r : s.references) {
            if (r.use != lang::Use::Value || memvar_key(r.name) != v.decl->key) continue;
            lang::Meaning m = lang::resolve(s, r.name, r.at.begin, lang::Use::Value);
            // Declarations are compared by address, which has a meaning only in the variable's own
            // file.
            bool ours = &file == v.file ? m.declaration == v.decl->model : false;
            if (ours || (undeclared_too && m.kind == lang::SymbolKind::Undeclared))
                out.push_back({&file, r.at.begin.line - 1, r.at.begin.col - 1, r.at.end.col - r.at.begin.col});
        }
    };
    if (v.decl->kind == "PUBLIC") {
        for (PrgFile* file : ws.files()) uses_in(*file, true);
    } else {
        uses_in(*v.file, declared_by_caller(*v.decl));
    }
    return out;
}

bool names_a_routine(const TextDocument& doc, const WordAt& w) {
    if (next_char_after(doc, w) == '(') return true;
    std::string_view line = doc.line(w.range.start.line);
    // In bytes, not UTF-16 units, since it cuts the UTF-8 line.
    std::size_t at = doc.offset_of(w.range.start) - doc.offset_of({w.range.start.line, 0});
    std::string_view before = line.substr(0, at);
    std::size_t e = before.find_last_not_of(" \t");
    if (e == std::string_view::npos) return false;
    std::size_t b = e + 1;
    while (b > 0 && lang::ident_char(before[b - 1])) --b;
    std::string word = upper(std::string(before.substr(b, e + 1 - b)));
    // DO must be the line's first word: in "DO calc" both sides are 0, while a DO further along
    // the line does not count.
    return word == "DO" && before.find_first_not_of(" \t") == b;
}

}  // namespace vk::lsp
