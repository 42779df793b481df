// Going to definitions and references, and the outline of files.
#include <algorithm>

#include "formats/textfns.h"
#include "lsp/cursor.h"
#include "lsp/features.h"
#include "lsp/resolve.h"

namespace vk::lsp {

namespace {

// Symbol kinds as the protocol numbers them.
constexpr int kFunction = 12, kVariable = 13, kConstant = 14, kMethod = 6;

json proc_location(const ProcPlace& p) {
    return location(*p.file, p.proc->line, p.proc->col, p.proc->length);
}

// A path without '/' comes back whole: find_last_of gives npos, and npos + 1 wraps to 0.
std::string file_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The declaration, when asked for, goes first. Uses at its own file, line and column are dropped,
// so it is not listed twice, nor at all when with_declaration is false. No uses give an empty
// array, not null.
json variable_references(Workspace& ws, const VarPlace& v, bool with_declaration) {
    json out = json::array();
    if (with_declaration) out.push_back(location(*v.file, v.decl->line, v.decl->col, v.decl->length));
    for (const NamePlace& u : variable_uses(ws, v)) {
        bool is_declaration = u.file == v.file && u.line == v.decl->line && u.col == v.decl->col;
        if (!is_declaration) out.push_back(location(*u.file, u.line, u.col, u.length));
    }
    return out;
}

}  // namespace

// Tries #defines, then variables, then routines, and the first group with a hit ends the search,
// so a #define of this file hides a variable of the same name. No word at the position, or no hit
// in any group, gives null.
json definition(Knowledge k, PrgFile& f, const Position& p) {
    std::optional<WordAt> w = word_at(f.doc(), p);
    if (!w) return nullptr;
    json out = json::array();
    // #define names keep their case, so the word is compared as written; the routine lookup below
    // raises it to upper case.
    for (const DefineInfo& d : f.facts().defines)
        if (d.name == w->text) out.push_back(location(f, d.line, d.col, static_cast<int>(d.name.size())));
    if (!out.empty()) return out;
    if (!names_a_routine(f.doc(), *w)) {
        // The word starts at a protocol character, while declarations count code points, so the
        // column is converted before the lookup.
        for (const VarPlace& v : variable_declarations(k.workspace, f, w->text, p.line, f.doc().codepoint_of_character(p.line, w->range.start.character)))
            out.push_back(location(*v.file, v.decl->line, v.decl->col, v.decl->length));
        if (!out.empty()) return out;
    }
    std::vector<ProcPlace> found = k.workspace.procedures(upper(w->text));
    // The file's own definition hides the others, as a call finds it first.
    std::stable_partition(found.begin(), found.end(), [&](const ProcPlace& pp) { return pp.file == &f; });
    // One place is enough once the file's own routine leads; this also drops a second routine of
    // that name in the same file.
    if (!found.empty() && found.front().file == &f) found.resize(1);
    for (const ProcPlace& pp : found) out.push_back(proc_location(pp));
    return out.empty() ? json(nullptr) : out;
}

// A variable is tried first; otherwise the name is matched in upper case against the routines and
// calls of the workspace's files. The files are walked twice, so declarations come before calls.
json references(Knowledge k, PrgFile& f, const Position& p, bool with_declaration) {
    std::optional<WordAt> w = word_at(f.doc(), p);
    if (!w) return nullptr;
    std::string name = upper(w->text);
    json out = json::array();
    if (!names_a_routine(f.doc(), *w)) {
        std::vector<VarPlace> vars = variable_declarations(
            k.workspace, f, w->text, p.line, f.doc().codepoint_of_character(p.line, w->range.start.character));
        if (!vars.empty()) return variable_references(k.workspace, vars.front(), with_declaration);
    }
    std::vector<PrgFile*> files = k.workspace.files();
    // Tells a routine with nothing to list from a name found nowhere: when with_declaration is
    // false, a routine without calls gives an empty array, an unknown name null.
    bool known = false;
    for (PrgFile* file : files)
        for (const ProcInfo& proc : file->facts().procs)
            if (proc.name == name) {
                known = true;
                if (with_declaration && !proc.implicit) out.push_back(location(*file, proc.line, proc.col, proc.length));
            }
    for (PrgFile* file : files)
        for (const CallInfo& c : file->facts().calls)
            if (c.name == name) {
                known = true;
                // The call's name as written may be longer than the ten letters that count.
                std::string_view line = file->doc().line(c.line);
                int len = 0;
                // Byte offset of the call within its line. c.col counts code points but line is
                // indexed by bytes: after "é " the column is 2 and the offset 3.
                std::size_t at = file->doc().offset_of({c.line, file->doc().character_of_codepoint(c.line, c.col)}) -
                                 file->doc().offset_of({c.line, 0});
                while (at + static_cast<std::size_t>(len) < line.size() && lang::ident_char(line[at + len])) ++len;
                out.push_back(location(*file, c.line, c.col, len));
            }
    return known ? out : json(nullptr);
}

json document_symbols(PrgFile& f) {
    const FileFacts& facts = f.facts();
    const TextDocument& doc = f.doc();
    json out = json::array();
    for (std::size_t i = 0; i < facts.procs.size(); ++i) {
        const ProcInfo& p = facts.procs[i];
        // The end is held within the document and not before the header: a last_line of 12 in a
        // document of 10 lines becomes 9.
        int last = std::max(p.line, std::min(p.last_line, doc.line_count() - 1));
        // Column 1 << 30 lies past the end of the line and counts on offset_of to cut it back, so
        // the range runs to the end of the last line.
        Range whole{{p.line, 0}, {last, static_cast<int>(doc.position_of(doc.offset_of({last, 1 << 30})).character)}};
        if (p.implicit) continue;  // the file itself
        Range name{{p.line, doc.character_of_codepoint(p.line, p.col)},
                   {p.line, doc.character_of_codepoint(p.line, p.col + p.length)}};
        json children = json::array();
        for (const VarDecl& v : facts.variables) {
            // v.proc is an index into facts.procs, the implicit entry included, so the outer loop
            // walks the full list and skips that entry only inside.
            if (v.proc != static_cast<int>(i)) continue;
            Range at{{v.line, doc.character_of_codepoint(v.line, v.col)},
                     {v.line, doc.character_of_codepoint(v.line, v.col + v.length)}};
            children.push_back({{"name", v.name}, {"detail", v.kind}, {"kind", kVariable}, {"range", to_json(at)},
                                {"selectionRange", to_json(at)}});
        }
        out.push_back({{"name", p.name},
                       {"detail", p.header},
                       {"kind", p.function ? kFunction : kMethod},
                       {"range", to_json(whole)},
                       {"selectionRange", to_json(name)},
                       {"children", children}});
    }
    for (const VarDecl& v : facts.variables) {
        // Variables without a known routine, and those of the implicit procedure that got no
        // symbol above, go to the top level. The sign is tested before v.proc is used as an index.
        if (v.proc >= 0 && !facts.procs[static_cast<std::size_t>(v.proc)].implicit) continue;
        Range at{{v.line, doc.character_of_codepoint(v.line, v.col)},
                 {v.line, doc.character_of_codepoint(v.line, v.col + v.length)}};
        out.push_back({{"name", v.name}, {"detail", v.kind}, {"kind", kVariable}, {"range", to_json(at)},
                       {"selectionRange", to_json(at)}});
    }
    for (const DefineInfo& d : facts.defines) {
        Range name{{d.line, doc.character_of_codepoint(d.line, d.col)},
                   {d.line, doc.character_of_codepoint(d.line, d.col + static_cast<int>(d.name.size()))}};
        out.push_back({{"name", d.name}, {"detail", d.value}, {"kind", kConstant},
                       {"range", to_json(Range{{d.line, 0}, name.end})}, {"selectionRange", to_json(name)}});
    }
    return out;
}

json workspace_symbols(Workspace& ws, const std::string& query) {
    std::string want = upper(query);
    json out = json::array();
    for (PrgFile* f : ws.files())
        for (const ProcInfo& p : f->facts().procs) {
            // Routine names are stored in upper case, so "ord" finds ADDORDER; an empty query
            // matches each routine that is not implicit.
            if (p.implicit || p.name.find(want) == std::string::npos) continue;
            out.push_back({{"name", p.name},
                           {"kind", p.function ? kFunction : kMethod},
                           {"location", location(*f, p.line, p.col, p.length)},
                           {"containerName", file_name(f->path())}});
        }
    return out;
}

}  // namespace vk::lsp
