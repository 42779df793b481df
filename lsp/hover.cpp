// Hover and signature help: what the reference tables say of a command or
// function, and a user function's header and comment.
#include <cctype>

#include "formats/textfns.h"
#include "lsp/cursor.h"
#include "lsp/features.h"
#include "lsp/resolve.h"

namespace vk::lsp {

namespace {

std::string code_block(std::string_view text) {
    std::string body;
    for (char c : text) body += c == ';' ? '\n' : c;
    return "```xbase\n" + body + "\n```";
}

json markdown(const std::string& text, const Range& r) {
    return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", to_json(r)}};
}

std::string about(const RefItem& item) { return code_block(item.syntax) + (item.note.empty() ? "" : "\n\n" + item.note); }

std::string about(const ProcInfo& p, const PrgFile& in) {
    std::string file = in.path().substr(in.path().find_last_of('/') + 1);
    return "```xbase\n" + p.header + "\n```\n\n" + (p.comment.empty() ? "" : p.comment + "\n\n") + "*" + file +
           ":" + std::to_string(p.line + 1) + "*";
}

// The user's procedure of that name: in the file itself first.
std::optional<ProcPlace> user_proc(Knowledge k, const PrgFile& f, const std::string& name) {
    std::vector<ProcPlace> found = k.workspace.procedures(upper(name));
    for (const ProcPlace& p : found)
        if (p.file == &f && !p.proc->implicit) return p;
    for (const ProcPlace& p : found)
        if (!p.proc->implicit) return p;
    return std::nullopt;
}

// The statement the position is in, from its start to the line's end.
std::string_view statement_line(const TextDocument& doc, int line) {
    std::string_view l = doc.line(line);
    std::size_t b = l.find_first_not_of(" \t");
    return b == std::string_view::npos ? std::string_view() : l.substr(b);
}

// The command the word is a keyword of, from the program's tree: a word
// outside the clauses of the statement there (USE, ALIAS, SAY), or one
// standing alone (NEW, ALL); not a name or value written in a clause.
const lang::Statement* command_of_word(const PrgFile& f, const WordAt& w) {
    const int line = w.range.start.line;
    const lang::Position at = model_place(line, f.doc().codepoint_of_character(line, w.range.start.character));
    const lang::Statement* s = lang::statement_at(*f.facts().program, at);
    if (!s || s->keyword.empty()) return nullptr;
    const lang::Clause* c = lang::clause_at(*s, at);
    return !c || c->kind == lang::Clause::Kind::Word ? s : nullptr;
}

}  // namespace

json hover(Knowledge k, PrgFile& f, const Position& p) {
    const TextDocument& doc = f.doc();
    std::optional<WordAt> w = word_at(doc, p);
    if (!w) return nullptr;
    if (in_string_or_comment(doc.line(p.line).substr(0, doc.offset_of(w->range.start) - doc.offset_of({p.line, 0}))))
        return nullptr;
    for (const DefineInfo& d : f.facts().defines)
        if (d.name == w->text) return markdown("```xbase\n#define " + d.name + " " + d.value + "\n```", w->range);
    if (!names_a_routine(doc, *w)) {
        std::vector<VarPlace> vars = variable_declarations(k.workspace, f, w->text, p.line,
                                                          doc.codepoint_of_character(p.line, w->range.start.character));
        if (!vars.empty()) {
            const VarPlace& v = vars.front();
            const std::vector<ProcInfo>& procs = v.file->facts().procs;
            std::string owner = v.decl->proc >= 0 ? " of " + procs[static_cast<std::size_t>(v.decl->proc)].name : "";
            std::string file = v.file->path().substr(v.file->path().find_last_of('/') + 1);
            return markdown("```xbase\n" + v.decl->statement + "\n```\n\n*" + v.decl->kind + owner + ", " + file +
                                ":" + std::to_string(v.decl->line + 1) + "*",
                            w->range);
        }
    }
    if (const lang::Statement* s = command_of_word(f, *w)) {
        std::string_view stmt = statement_line(doc, s->line - 1);
        // In an @ statement the clause under the cursor names the entry.
        if (!stmt.empty() && stmt[0] == '@')
            if (const RefItem* c = k.reference.command_of("@ " + w->text)) return markdown(about(*c), w->range);
        if (const RefItem* c = k.reference.command_of(stmt)) return markdown(about(*c), w->range);
    }
    if (std::optional<ProcPlace> u = user_proc(k, f, w->text)) return markdown(about(*u->proc, *u->file), w->range);
    if (const RefItem* fn = k.reference.function(w->text)) return markdown(about(*fn), w->range);
    return nullptr;
}

namespace {

// The innermost call whose parentheses are open at the position: its name
// and which argument the position is in.
struct OpenCall {
    std::string name;
    int argument = 0;
};
std::optional<OpenCall> open_call(std::string_view text) {
    std::vector<std::pair<std::size_t, int>> opens;  // '(' offsets, commas after each
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            opens.push_back({i, 0});
        } else if (c == ')') {
            if (!opens.empty()) opens.pop_back();
        } else if (c == ',' && !opens.empty()) {
            ++opens.back().second;
        }
    }
    while (!opens.empty()) {
        std::size_t e = opens.back().first;
        while (e > 0 && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
        std::size_t b = e;
        while (b > 0 && lang::ident_char(text[b - 1])) --b;
        if (b < e && lang::ident_start(text[b])) return OpenCall{std::string(text.substr(b, e - b)), opens.back().second};
        opens.pop_back();  // a parenthesis of grouping: look further out
    }
    return std::nullopt;
}

json signature(const std::string& label, const std::vector<std::string>& params, const std::string& doc) {
    json ps = json::array();
    std::size_t from = label.find('(');
    for (const std::string& name : params) {
        std::size_t at = label.find(name, from == std::string::npos ? 0 : from);
        if (at == std::string::npos) {
            ps.push_back({{"label", name}});
            continue;
        }
        ps.push_back({{"label", {at, at + name.size()}}});
        from = at + name.size();
    }
    json s = {{"label", label}, {"parameters", ps}};
    if (!doc.empty()) s["documentation"] = {{"kind", "markdown"}, {"value", doc}};
    return s;
}

}  // namespace

json signature_help(Knowledge k, PrgFile& f, const Position& p) {
    const TextDocument& doc = f.doc();
    // The statement up to the position, with the lines it continues.
    int first = p.line;
    while (first > 0) {
        std::string_view prev = doc.line(first - 1);
        std::size_t e = prev.find_last_not_of(" \t");
        if (e == std::string_view::npos || prev[e] != ';') break;
        --first;
    }
    std::string text;
    for (int l = first; l < p.line; ++l) {
        std::string_view s = doc.line(l);
        text += std::string(s.substr(0, s.find_last_of(';'))) + " ";
    }
    std::string_view cur = doc.line(p.line);
    text += std::string(cur.substr(0, doc.offset_of(p) - doc.offset_of({p.line, 0})));
    if (in_string_or_comment(text)) return nullptr;
    std::optional<OpenCall> call = open_call(text);
    if (!call) return nullptr;
    json sig;
    if (std::optional<ProcPlace> u = user_proc(k, f, call->name)) {
        std::string label = u->proc->name + "(";
        for (std::size_t i = 0; i < u->proc->params.size(); ++i) label += (i ? ", " : "") + u->proc->params[i];
        sig = signature(label + ")", u->proc->params, u->proc->comment);
    } else if (const RefItem* fn = k.reference.function(call->name)) {
        // "SUBSTR(<text>, <start>)" is shown as "SUBSTR(text, start)".
        std::string shown;
        for (std::size_t i = 0; i < fn->syntax.size(); ++i)
            if (fn->syntax[i] != '<' && fn->syntax[i] != '>') shown += fn->syntax[i];
        sig = signature(shown, placeholders(fn->syntax), fn->note);
    } else {
        return nullptr;
    }
    return {{"signatures", json::array({sig})}, {"activeSignature", 0}, {"activeParameter", call->argument}};
}

}  // namespace vk::lsp
