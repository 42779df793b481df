// The checker's findings as the protocol's diagnostics.
#include <set>

#include "lang/source.h"
#include "lsp/features.h"
#include "terminal/cp437.h"

namespace vk::lsp {

json to_json(const Position& p) { return {{"line", p.line}, {"character", p.character}}; }
json to_json(const Range& r) { return {{"start", to_json(r.start)}, {"end", to_json(r.end)}}; }
// A missing member or one that is not a number throws, so the caller must be ready for that.
Position position_from(const json& j) { return {j.at("line").get<int>(), j.at("character").get<int>()}; }

// Both ends are converted separately, since code points and protocol characters need not count
// alike; adding length to the converted start could miss the end.
json location(const PrgFile& f, int line, int col, int length) {
    const TextDocument& d = f.doc();
    Range r{{line, d.character_of_codepoint(line, col)}, {line, d.character_of_codepoint(line, col + length)}};
    return {{"uri", f.uri()}, {"range", to_json(r)}};
}

namespace {

// The name or the one character a finding points at.
Range range_at(const TextDocument& doc, int line, int codepoint) {
    Position start{line, doc.character_of_codepoint(line, codepoint)};
    std::string_view l = doc.line(line);
    // The range grows over a whole name, or else over one character with all its bytes. At the
    // line's end it stays empty.
    std::size_t b = doc.offset_of(start) - doc.offset_of({line, 0}), e = b;
    while (e < l.size() && lang::ident_char(l[e])) ++e;
    if (e == b && e < l.size()) e += utf8_step(l, e).bytes;
    return {start, doc.position_of(doc.offset_of({line, 0}) + e)};
}

json diagnostic(const Range& r, bool warning, const std::string& message) {
    // The protocol numbers an error 1 and a warning 2.
    return {{"range", to_json(r)}, {"severity", warning ? 2 : 1}, {"source", "velkan"}, {"message", message}};
}

}  // namespace

json diagnostics(Runtime& rt, PrgFile& f, Workspace& ws, const lang::ProgramSource& stored) {
    // Procedures of the other files count as defined, as --check of the
    // whole directory counts them.
    std::set<std::string> elsewhere;
    for (PrgFile* other : ws.files())
        if (other != &f)
            for (const ProcInfo& p : other->recent_facts().procs) elsewhere.insert(p.name);
    lang::ProgramSource known = [&](const std::string& name) -> std::optional<std::string> {
        // Having a value at all is what says that the name exists; the other file's text is not
        // passed on. Only names unknown there go to stored, which may be unset.
        if (elsewhere.count(name)) return std::string();
        return stored ? stored(name) : std::nullopt;
    };
    const TextDocument& doc = f.doc();
    json out = json::array();
    for (const lang::Diagnostic& d : lang::check_parsed(rt, f.facts().program, known)) {
        if (d.file == f.path() && d.line > 0) {
            out.push_back(diagnostic(range_at(doc, d.line - 1, d.col > 0 ? d.col - 1 : 0), d.warning,
                                  cp437_to_utf8(d.message)));
        } else {
            // A finding in an #include file is shown at the top, with its place.
            std::string where = d.file + (d.line > 0 ? ":" + std::to_string(d.line) : "") + ": ";
            // A finding that has no line lands here as well, even when it belongs to this file;
            // its prefix is then the file name alone.
            out.push_back(diagnostic({{0, 0}, {0, 0}}, d.warning, where + cp437_to_utf8(d.message)));
        }
    }
    // These places already count from 0, so nothing is subtracted, and they are reported as
    // errors.
    for (const Unmappable& u : f.parser_text().unmappable)
        out.push_back(diagnostic(range_at(doc, u.line, u.codepoint), false,
                                 "'" + utf8_encode(u.character) + "' has no code page 437 form"));
    return out;
}

}  // namespace vk::lsp
