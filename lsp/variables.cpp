/*
 * Finds variable declarations and uses of names by scanning a program's lines. Both passes first
 * ask line_owners which procedure each line belongs to, then let scan() pick the names out of a
 * line. From line to line, declarations() carries the declaring keyword of a statement continued
 * with a semicolon, and name_uses() whether a block comment is open. Scanning works in bytes, but
 * the columns handed out count characters.
 */
#include "lsp/variables.h"

#include <algorithm>

#include "formats/textfns.h"
#include "lang/parse.h"
#include "lsp/prg_file.h"

namespace vk::lsp {

namespace {

// A name of a line and its place: bytes, then characters.
struct Name {
    std::string text;
    std::size_t begin, end;
};

// Counts code points, a malformed byte as one: "é1" has 3 bytes in UTF-8 and gives 2.
int chars(std::string_view s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); i += utf8_step(s, i).bytes) ++n;
    return n;
}

// The names of a statement line, up to its comment; `items` gets, for a
// declaration, the first name of each comma-separated item at depth 0.
void scan(std::string_view line, std::vector<Name>& names, std::vector<Name>* items, std::size_t from) {
    // For "a[10], b := f(x, y)" the items are a and b, the names a, b, f, x and y: the comma
    // inside the call stands at depth 1 and starts no item.
    int depth = 0;
    bool item_start = true;
    for (std::size_t i = from; i < line.size();) {
        char c = line[i];
        if (c == '"' || c == '\'') {
            std::size_t close = line.find(c, i + 1);
            i = close == std::string_view::npos ? line.size() : close + 1;
            item_start = false;
        } else if ((c == '&' && i + 1 < line.size() && line[i + 1] == '&') ||
                   (c == '/' && i + 1 < line.size() && line[i + 1] == '/')) {
            break;
        } else if (lang::ident_start(c)) {
            std::size_t b = i;
            while (i < line.size() && lang::ident_char(line[i])) ++i;
            // alias->field: the field is not a variable of the program.
            bool after_arrow = b >= 2 && line[b - 1] == '>' && line[b - 2] == '-';
            Name n{std::string(line.substr(b, i - b)), b, i};
            if (!after_arrow) names.push_back(n);
            if (items && item_start && depth == 0) items->push_back(n);
            item_start = false;
        } else {
            if (c == '(' || c == '[' || c == '{') ++depth;
            // A stray closing bracket leaves depth at 0; if it went below, later commas would
            // start no item.
            if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
            if (c == ',' && depth == 0) item_start = true;
            else if (c != ' ' && c != '\t') item_start = false;
            ++i;
        }
    }
}

const char* const kDeclaring[] = {"LOCAL", "STATIC", "PRIVATE", "PUBLIC", "PARAMETERS", "MEMVAR", "FIELD", "DECLARE"};

}  // namespace

// The last routine starting at or before the line wins; the implicit procedure is taken only while
// nothing else has been found. This relies on procs being in line order, and gives -1 when none
// fits.
int proc_at(const std::vector<ProcInfo>& procs, int line) {
    int found = -1;
    for (std::size_t i = 0; i < procs.size(); ++i)
        if (procs[i].line <= line && (found < 0 || !procs[i].implicit)) found = static_cast<int>(i);
    return found;
}

// The procedure of every line, in one walk over both.
std::vector<int> line_owners(const std::vector<ProcInfo>& procs, int lines) {
    std::vector<int> out(static_cast<std::size_t>(lines), -1);
    std::vector<std::size_t> routines;
    int main = -1;
    for (std::size_t i = 0; i < procs.size(); ++i) {
        if (procs[i].implicit) main = static_cast<int>(i);
        else routines.push_back(i);
    }
    // Each routine owns its lines up to the next; the statements before
    // the first belong to the file's main procedure.
    int first = routines.empty() ? lines : procs[routines.front()].line;
    for (int l = 0; l < std::min(first, lines); ++l) out[static_cast<std::size_t>(l)] = main;
    for (std::size_t r = 0; r < routines.size(); ++r) {
        int from = std::max(0, procs[routines[r]].line);
        int to = r + 1 < routines.size() ? procs[routines[r + 1]].line : lines;
        for (int l = from; l < std::min(to, lines); ++l) out[static_cast<std::size_t>(l)] = static_cast<int>(routines[r]);
    }
    return out;
}

// declarations() sets proc to -1 for a STATIC, MEMVAR or FIELD that stands outside the routines.
bool file_wide(const VarDecl& d) { return d.proc < 0 || d.kind == "PUBLIC"; }

std::vector<VarDecl> declarations(const TextDocument& doc, const std::vector<ProcInfo>& procs) {
    std::vector<VarDecl> out;
    std::vector<int> owners = line_owners(procs, doc.line_count());
    bool continued = false;
    std::string kind;  // of the declaration a continued line goes on with
    for (int l = 0; l < doc.line_count(); ++l) {
        std::string_view line = doc.line(l);
        // Saved first, as continued is about to be set for the line after this one.
        bool was_continued = continued;
        std::size_t last = line.find_last_not_of(" \t");
        continued = last != std::string_view::npos && line[last] == ';' && !is_comment_line(line);
        if (is_comment_line(line)) continue;
        int proc = owners[static_cast<std::size_t>(l)];
        std::vector<Name> names, items;
        if (proc >= 0 && !procs[static_cast<std::size_t>(proc)].implicit &&
            procs[static_cast<std::size_t>(proc)].line == l) {
            // The routine's own parameter list.
            std::size_t open = line.find('('), close = line.rfind(')');
            if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
                // Cut only at its end, so the offsets found are still those of the whole line.
                scan(line.substr(0, close), names, &items, open + 1);
                // The kind PARAMETER is not the PARAMETERS of the statement: declared_by_caller in
                // resolve.cpp matches only the latter.
                for (const Name& n : items)
                    out.push_back({n.text, memvar_key(n.text), "PARAMETER", std::string(line.substr(0, close + 1)), l,
                                   chars(line.substr(0, n.begin)), chars(n.text), proc});
            }
            // With no kind left, a line that continues the header declares nothing.
            kind.clear();
            continue;
        }
        std::size_t from = 0;
        // A continued line keeps the kind and is scanned from its first byte, having no keyword to
        // skip.
        if (!was_continued) {
            kind.clear();
            std::size_t b = line.find_first_not_of(" \t");
            if (b == std::string_view::npos) continue;
            std::size_t e = b;
            while (e < line.size() && lang::ident_char(line[e])) ++e;
            std::string first = upper(std::string(line.substr(b, e - b)));
            // The loop does not stop at a match: should several keywords fit, the last in the
            // table wins.
            for (const char* k : kDeclaring)
                if (!first.empty() && lang::keyword_matches(first, k)) kind = k;
            // STATIC FUNCTION and the like open routines; ALL LIKE is no name.
            if (kind == "STATIC" || kind == "PRIVATE" || kind == "PUBLIC") {
                std::size_t n = line.find_first_not_of(" \t", e);
                std::size_t ne = n;
                while (ne < line.size() && lang::ident_char(line[ne])) ++ne;
                std::string next = n == std::string_view::npos ? "" : upper(std::string(line.substr(n, ne - n)));
                if (lang::keyword_matches(next, "FUNCTION") || lang::keyword_matches(next, "PROCEDURE") ||
                    next == "ALL")
                    kind.clear();
            }
            from = e;
        }
        if (kind.empty()) continue;
        scan(line, names, &items, from);
        bool outside = proc < 0 || procs[static_cast<std::size_t>(proc)].implicit;
        // A STATIC above the first routine gets -1 and so holds for the whole file, while a
        // PRIVATE there stays with the implicit procedure.
        int owner = outside && (kind == "STATIC" || kind == "MEMVAR" || kind == "FIELD") ? -1 : proc;
        for (const Name& n : items) {
            // Met when a continued line begins with AS, which would otherwise be listed as a
            // variable.
            if (upper(n.text) == "AS") continue;
            std::size_t b = line.find_first_not_of(" \t");
            out.push_back({n.text, memvar_key(n.text), kind, std::string(line.substr(b == std::string_view::npos ? 0 : b)),
                           l, chars(line.substr(0, n.begin)), chars(n.text), owner});
        }
    }
    return out;
}

// Takes identifiers as they come, statement keywords and routine names among them; nothing here
// tells variables apart.
std::vector<NameUse> name_uses(const TextDocument& doc, const std::vector<ProcInfo>& procs) {
    std::vector<NameUse> out;
    std::vector<int> owners = line_owners(procs, doc.line_count());
    bool in_block = false;
    for (int l = 0; l < doc.line_count(); ++l) {
        std::string_view whole = doc.line(l), line = whole;
        std::size_t front = 0;  // bytes of the line left out before `line`
        // Block comments are left out whole, as the reader drops them.
        if (in_block) {
            std::size_t end = line.find("*/");
            if (end == std::string_view::npos) continue;
            in_block = false;
            front = end + 2;
            line = line.substr(front);
        }
        if (is_comment_line(line) && line.find("/*") == std::string_view::npos) continue;
        std::size_t open = line.find("/*");
        if (open != std::string_view::npos && line.find("*/", open) == std::string_view::npos) {
            in_block = true;
            line = line.substr(0, open);
        }
        std::vector<Name> names;
        scan(line, names, nullptr, 0);
        int proc = owners[static_cast<std::size_t>(l)];
        for (const Name& n : names)
            out.push_back({memvar_key(n.text), l, chars(whole.substr(0, front + n.begin)), chars(n.text), proc});
    }
    return out;
}

}  // namespace vk::lsp
