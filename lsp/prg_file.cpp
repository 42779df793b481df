/*
 * Parses a program file on demand and keeps the result until its text is edited. facts() runs the
 * interpreter's parser over the converted text, then gathers routines, calls, defines and
 * variables, turning places counted from 1 into places counted from 0. edit() drops the converted
 * text and sets the facts aside as stale; recent_facts() serves those until facts() parses again.
 */
#include "lsp/prg_file.h"

#include <map>

#include "formats/dospath.h"
#include "formats/textfns.h"
#include "lang/interpreter.h"
#include "lsp/uri.h"

namespace vk::lsp {

namespace {

std::string_view trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

ProcInfo routine_info(const lang::Routine& r, const TextDocument& doc) {
    ProcInfo p;
    p.name = upper(r.name);
    p.function = r.function;
    p.line = r.name_at.begin.line - 1;
    p.col = r.name_at.begin.col - 1;
    // The end column is exclusive: a name from column 11 to 15 gets col 10 and length 4.
    p.length = r.name_at.end.col - r.name_at.begin.col;
    p.last_line = r.range.end.line - 1;
    p.header = std::string(trim(doc.line(p.line)));
    p.comment = editor_text(r.comment);
    p.params = r.params;
    // An empty list counts as none, so facts() may still fill params from a PARAMETERS statement.
    p.function_params = !r.params.empty();
    return p;
}

// The statement that declares, as written: its lines when ';' continues it (from the tree).
std::string declaring_statement(const lang::Declaration& d, const lang::Program& prog, const TextDocument& doc) {
    const int line = d.at.begin.line - 1;
    std::string text(trim(doc.line(line)));
    auto continues = [](std::string_view l) { return !l.empty() && l.back() == ';'; };
    // The tree is searched only when this line or the one before ends in ';'. Otherwise the
    // statement is taken to be this one line.
    if (!continues(text) && !(line > 0 && continues(trim(doc.line(line - 1))))) return text;
    const lang::Statement* s = lang::statement_at(prog, d.at.begin);
    if (!s) return text;
    text = trim(doc.line(s->line - 1));
    for (int l = s->line; l < s->end_line; ++l) text += "\n" + std::string(trim(doc.line(l)));
    return text;
}

VarDecl variable(const lang::Declaration& d, const lang::Program& prog, const std::map<std::string, int>& routine_index,
                 const TextDocument& doc) {
    VarDecl v;
    v.name = d.name;
    v.key = memvar_key(d.name);
    v.kind = d.kind == lang::SymbolKind::Parameter ? "parameter" : lang::kind_name(d.kind);
    v.line = d.at.begin.line - 1;
    v.col = d.at.begin.col - 1;
    v.length = d.at.end.col - d.at.begin.col;
    v.statement = declaring_statement(d, prog, doc);
    // Points into the symbols of the parsed program, so it is valid only while that program lives;
    // FileFacts holds both together.
    v.model = &d;
    if (auto it = routine_index.find(d.routine); !d.routine.empty() && it != routine_index.end()) v.proc = it->second;
    return v;
}

}  // namespace

bool is_comment_line(std::string_view line) {
    std::string_view t = trim(line);
    if (t.empty()) return false;
    if (t[0] == '*' || t.substr(0, 2) == "&&" || t.substr(0, 2) == "//" || t.substr(0, 2) == "/*") return true;
    // NOTE needs a blank after it or the end of the line, so a name such as NOTEBOOK starts no
    // comment.
    return t.size() >= 4 && upper(std::string(t.substr(0, 4))) == "NOTE" && (t.size() == 4 || t[4] == ' ');
}

// uri_ is built from path_, not from the parameter, which has been moved from by then; path_ must
// stay declared before uri_.
PrgFile::PrgFile(std::string path, std::string text)
    : path_(std::move(path)), uri_(uri_of_path(path_)), doc_(std::move(text)) {}

// Call this anew for each change: a reference kept past a later facts() would alter the text
// without dropping what was parsed. A second edit without a parse between them finds facts_ empty
// and leaves the older stale_ in place.
TextDocument& PrgFile::edit() {
    parser_.reset();
    if (facts_) stale_ = std::move(facts_);
    // A moved-from optional still holds a value, so without this reset facts() would return the
    // emptied facts.
    facts_.reset();
    return doc_;
}

const ParserText& PrgFile::parser_text() const {
    if (!parser_) parser_ = lsp::parser_text(doc_.text());
    return *parser_;
}

const FileFacts& PrgFile::recent_facts() const {
    if (!facts_ && stale_) return *stale_;
    return facts();
}

const FileFacts& PrgFile::facts() const {
    if (facts_) return *facts_;
    FileFacts f;
    f.program = lang::Interpreter::parse_file_text(parser_text().text, path_);
    const lang::FileSymbols& s = *f.program->symbols;
    // The statements before the first routine are a procedure named after
    // the file, which DO NAME runs.
    for (const auto& d : f.program->procs)
        if (d->implicit) {
            ProcInfo main;
            main.name = d->name;
            main.implicit = true;
            f.procs.push_back(main);
        }
    for (const lang::Routine& r : s.routines) f.procs.push_back(routine_info(r, doc_));
    for (const lang::Reference& r : s.references)
        if (r.use == lang::Use::Call)
            f.calls.push_back({upper(r.name), r.at.begin.line - 1, r.at.begin.col - 1, r.at.end.col - r.at.begin.col});
    // Defines whose d.file is another path are passed over, since their lines and columns are not
    // places in this text.
    for (const lang::Define& d : s.defines)
        if (d.file == path_)
            f.defines.push_back({editor_text(d.name), editor_text(d.value), d.at.begin.line - 1, d.at.begin.col - 1});
    std::map<std::string, int> routine_index;  // the first routine of each name
    for (std::size_t i = 0; i < f.procs.size(); ++i)
        if (!f.procs[i].implicit) routine_index.emplace(f.procs[i].name, static_cast<int>(i));
    for (const lang::Declaration& d : s.declarations) f.variables.push_back(variable(d, *f.program, routine_index, doc_));
    // A routine without a parameter list takes its arguments by PARAMETERS.
    for (const VarDecl& v : f.variables)
        if (v.kind == "PARAMETERS" && v.proc >= 0 &&
            !f.procs[static_cast<std::size_t>(v.proc)].function_params)
            f.procs[static_cast<std::size_t>(v.proc)].params.push_back(v.name);
    std::string dir = lang::dir_of(path_);
    for (const std::string& p : s.procedure_files)
        f.procedure_files.push_back(dos::host_path(dos::with_extension(p, "PRG"), dir));
    f.unmappable = parser_text().unmappable;
    facts_ = std::move(f);
    // Dropped only once the new facts are stored, so a parse that throws leaves the stale ones
    // available.
    stale_.reset();
    return *facts_;
}

}  // namespace vk::lsp
