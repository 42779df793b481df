#include "lsp/resolve.h"

#include <set>

#include "formats/textfns.h"
#include "lang/parse.h"

namespace vk::lsp {

std::vector<VarPlace> variable_declarations(Workspace& ws, const PrgFile& f, const std::string& name, int line) {
    std::string key = memvar_key(name);
    const FileFacts& facts = f.facts();
    int proc = proc_at(facts.procs, line);
    std::vector<VarPlace> own, file;
    for (const VarDecl& d : facts.variables) {
        if (d.key != key) continue;
        if (d.proc == proc && d.proc >= 0) own.push_back({&f, &d});
        else if (d.proc < 0) file.push_back({&f, &d});
    }
    if (!own.empty()) return {own.front()};
    if (!file.empty()) return {file.front()};
    std::vector<VarPlace> publics, privates;
    for (PrgFile* other : ws.files())
        for (const VarDecl& d : other->facts().variables) {
            if (d.key != key) continue;
            if (d.kind == "PUBLIC") publics.push_back({other, &d});
            else if (d.kind == "PRIVATE" || d.kind == "PARAMETERS") privates.push_back({other, &d});
        }
    return publics.empty() ? privates : publics;
}

std::vector<VarPlace> variables_seen(Workspace& ws, const PrgFile& f, int line) {
    std::vector<VarPlace> out;
    std::set<std::string> seen;
    const FileFacts& facts = f.recent_facts();
    int proc = proc_at(facts.procs, line);
    for (const VarDecl& d : facts.variables)
        if ((d.proc == proc && proc >= 0) || d.proc < 0)
            if (seen.insert(d.key).second) out.push_back({&f, &d});
    for (PrgFile* other : ws.files())
        for (const VarDecl& d : other->recent_facts().variables)
            if (d.kind == "PUBLIC" && seen.insert(d.key).second) out.push_back({other, &d});
    return out;
}

bool names_a_routine(const TextDocument& doc, const WordAt& w) {
    if (next_char_after(doc, w) == '(') return true;
    std::string_view line = doc.line(w.range.start.line);
    std::size_t at = doc.offset_of(w.range.start) - doc.offset_of({w.range.start.line, 0});
    std::string_view before = line.substr(0, at);
    std::size_t e = before.find_last_not_of(" \t");
    if (e == std::string_view::npos) return false;
    std::size_t b = e + 1;
    while (b > 0 && lang::ident_char(before[b - 1])) --b;
    std::string word = upper(std::string(before.substr(b, e + 1 - b)));
    return word == "DO" && before.find_first_not_of(" \t") == b;
}

}  // namespace vk::lsp
