#include "lsp/prg_file.h"

#include <algorithm>
#include <cctype>

#include "formats/dospath.h"
#include "formats/textfns.h"
#include "lang/interpreter.h"
#include "lang/parse.h"
#include "lsp/uri.h"

namespace vk::lsp {

namespace {

std::string_view trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

int codepoints(std::string_view s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); i += utf8_step(s, i).bytes) ++n;
    return n;
}

// The words (names) of a line with their columns, up to a comment.
struct Word {
    std::string text;
    std::size_t col;
};
std::vector<Word> words_of(std::string_view line) {
    std::vector<Word> out;
    for (std::size_t i = 0; i < line.size();) {
        char c = line[i];
        if (c == '"' || c == '\'') {
            std::size_t close = line.find(c, i + 1);
            i = close == std::string_view::npos ? line.size() : close + 1;
        } else if (c == '&' && i + 1 < line.size() && line[i + 1] == '&') {
            break;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            break;
        } else if (lang::ident_start(c)) {
            std::size_t b = i;
            while (i < line.size() && lang::ident_char(line[i])) ++i;
            out.push_back({std::string(line.substr(b, i - b)), b});
        } else {
            ++i;
        }
    }
    return out;
}

// The text of a comment line without its marker.
std::string comment_text(std::string_view line) {
    std::string_view t = trim(line);
    for (std::string_view mark : {"&&", "//", "/*", "*/", "*"})
        if (t.substr(0, mark.size()) == mark) t = t.substr(mark.size());
    if (t.size() >= 2 && t.substr(t.size() - 2) == "*/") t = t.substr(0, t.size() - 2);
    if (t.size() >= 4 && upper(std::string(t.substr(0, 4))) == "NOTE" && (t.size() == 4 || t[4] == ' '))
        t = t.substr(4);
    return std::string(trim(t));
}

// The comment lines that touch the header: those above it, else those below.
std::string comment_near(const TextDocument& doc, int header) {
    auto gather = [&](int from, int step) {
        std::vector<std::string> lines;
        for (int l = from; l >= 0 && l < doc.line_count() && is_comment_line(doc.line(l)); l += step)
            lines.push_back(comment_text(doc.line(l)));
        if (step < 0) std::reverse(lines.begin(), lines.end());
        std::string out;
        for (const std::string& s : lines) out += (out.empty() ? "" : "\n") + s;
        return out;
    };
    std::string above = gather(header - 1, -1);
    return above.empty() ? gather(header + 1, 1) : above;
}

std::vector<std::string> split_names(std::string_view list) {
    std::vector<std::string> out;
    for (const Word& w : words_of(list)) out.push_back(w.text);
    return out;
}

// The parameters of a procedure: its header's list, else the first
// PARAMETERS statement before the next procedure.
std::vector<std::string> params_of(const TextDocument& doc, int header) {
    std::string_view h = doc.line(header);
    std::size_t open = h.find('('), close = h.rfind(')');
    if (open != std::string_view::npos && close != std::string_view::npos && close > open)
        return split_names(h.substr(open + 1, close - open - 1));
    for (int l = header + 1; l < doc.line_count(); ++l) {
        std::vector<Word> w = words_of(doc.line(l));
        if (w.empty() || is_comment_line(doc.line(l))) continue;
        std::string first = upper(w[0].text);
        if (lang::keyword_matches(first, "PARAMETERS")) {
            std::string_view rest = doc.line(l).substr(w[0].col + w[0].text.size());
            return split_names(rest);
        }
        if (lang::keyword_matches(first, "PROCEDURE") || lang::keyword_matches(first, "FUNCTION") ||
            (first == "STATIC" && w.size() > 1 && (lang::keyword_matches(upper(w[1].text), "PROCEDURE") ||
                                                   lang::keyword_matches(upper(w[1].text), "FUNCTION"))))
            break;
    }
    return {};
}

ProcInfo proc_info(const lang::ProcDef& d, const TextDocument& doc) {
    ProcInfo p;
    p.name = d.name;
    p.function = d.function;
    p.implicit = d.implicit;
    p.line = d.implicit ? 0 : d.line - 1;
    if (d.implicit) return p;
    std::string_view h = doc.line(p.line);
    p.header = std::string(trim(h));
    std::vector<Word> w = words_of(h);
    for (std::size_t i = 1; i < w.size(); ++i) {
        std::string u = upper(w[i].text);
        if (u == d.name || (u.size() > d.name.size() && u.compare(0, d.name.size(), d.name) == 0)) {
            p.col = codepoints(h.substr(0, w[i].col));
            p.length = codepoints(w[i].text);
            break;
        }
    }
    p.comment = comment_near(doc, p.line);
    p.params = params_of(doc, p.line);
    return p;
}

// #define NAME value, and SET PROCEDURE TO file.
void scan_lines(const PrgFile& f, FileFacts& facts) {
    const TextDocument& doc = f.doc();
    std::string dir = lang::dir_of(f.path());
    for (int l = 0; l < doc.line_count(); ++l) {
        std::string_view line = doc.line(l);
        std::string_view t = trim(line);
        if (t.empty()) continue;
        if (t[0] == '#') {
            std::vector<Word> w = words_of(line);
            if (w.size() >= 2 && upper(w[0].text) == "DEFINE") {
                std::size_t after = w[1].col + w[1].text.size();
                facts.defines.push_back(
                    {w[1].text, std::string(trim(line.substr(after))), l, codepoints(line.substr(0, w[1].col))});
            }
            continue;
        }
        std::vector<Word> w = words_of(t);
        if (w.size() >= 4 && upper(w[0].text) == "SET" && lang::keyword_matches(upper(w[1].text), "PROCEDURE") &&
            upper(w[2].text) == "TO") {
            std::string name(trim(t.substr(w[3].col)));
            std::size_t end = name.find_first_of(" \t&");
            if (end != std::string::npos) name.resize(end);
            if (!name.empty() && name[0] != '(')
                facts.procedure_files.push_back(dos::host_path(dos::with_extension(name, "PRG"), dir));
        }
    }
}

}  // namespace

bool is_comment_line(std::string_view line) {
    std::string_view t = trim(line);
    if (t.empty()) return false;
    if (t[0] == '*' || t.substr(0, 2) == "&&" || t.substr(0, 2) == "//" || t.substr(0, 2) == "/*") return true;
    return t.size() >= 4 && upper(std::string(t.substr(0, 4))) == "NOTE" && (t.size() == 4 || t[4] == ' ');
}

PrgFile::PrgFile(std::string path, std::string text)
    : path_(std::move(path)), uri_(uri_of_path(path_)), doc_(std::move(text)) {}

TextDocument& PrgFile::edit() {
    parser_.reset();
    if (facts_) stale_ = std::move(facts_);
    facts_.reset();
    return doc_;
}

const FileFacts& PrgFile::recent_facts() const {
    if (!facts_ && stale_) return *stale_;
    return facts();
}

const ParserText& PrgFile::parser_text() const {
    if (!parser_) parser_ = lsp::parser_text(doc_.text());
    return *parser_;
}

const FileFacts& PrgFile::facts() const {
    if (facts_) return *facts_;
    FileFacts f;
    f.program = lang::Interpreter::parse_file_text(parser_text().text, path_);
    for (const auto& d : f.program->procs) f.procs.push_back(proc_info(*d, doc_));
    for (const lang::CallRef& c : f.program->calls)
        if (c.where.file == path_) f.calls.push_back({c.name, c.where.line - 1, c.where.col - 1});
    f.unmappable = parser_text().unmappable;
    f.variables = declarations(doc_, f.procs);
    scan_lines(*this, f);
    facts_ = std::move(f);
    stale_.reset();
    return *facts_;
}

}  // namespace vk::lsp
