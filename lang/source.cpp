#include "lang/source.h"

#include <cctype>
#include <cstring>
#include "formats/textfns.h"
#include "lang/pp_defines.h"
#include "lang/pp_rules.h"
#include "syntax/lexer.h"

namespace vk::lang {

std::string format_diagnostic(const Diagnostic& d) {
    // A fault of the file as a whole (it cannot be read) has no line to name.
    std::string where = d.line > 0 ? ":" + std::to_string(d.line) + ":" + std::to_string(d.col) : "";
    return d.file + where + ": " + (d.warning ? "warning: " : "error: ") + d.message;
}

std::pair<int, int> LogicalLine::place(std::size_t offset) const {
    const Piece* at = nullptr;
    for (const Piece& p : pieces)
        if (p.offset <= offset) at = &p;
    if (!at) return {line, 1};
    if (at->made) return {at->line, at->col};
    return {at->line, at->col + static_cast<int>(offset - at->offset)};
}

Range LogicalLine::span(std::size_t begin, std::size_t end) const {
    // The pieces that hold begin and the last byte, found in one pass.
    const std::size_t last = end > begin ? end - 1 : begin;
    const Piece* first_piece = nullptr;
    const Piece* last_piece = nullptr;
    for (const Piece& p : pieces) {
        if (p.offset > last) break;
        if (p.offset <= begin) first_piece = &p;
        last_piece = &p;
    }
    if (!first_piece) return {{line, 1}, {line, 1}};
    const Position from = first_piece->made ? Position{first_piece->line, first_piece->col}
                                            : Position{first_piece->line, first_piece->col + static_cast<int>(begin - first_piece->offset)};
    if (end <= begin) return {from, from};
    if (last_piece->made) return {from, last_piece->made_end};
    return {from, {last_piece->line, last_piece->col + static_cast<int>(last - last_piece->offset) + 1}};
}

bool LogicalLine::made_at(std::size_t offset) const {
    const Piece* at = nullptr;
    for (const Piece& p : pieces)
        if (p.offset <= offset) at = &p;
    return at && at->made;
}

LineBuilder::LineBuilder(const LogicalLine& like) {
    out_.file = like.file;
    out_.line = like.line;
}

void LineBuilder::copy(const LogicalLine& from, std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    // One pass over the pieces, which stand in the order of the text: the
    // one begin is in, then those that start before end.
    const std::vector<Piece>& ps = from.pieces;
    std::size_t i = 0;
    while (i < ps.size() && ps[i].offset <= begin) ++i;
    if (i == 0) {
        out_.pieces.push_back({out_.text.size(), from.line, 1});
    } else {
        const Piece& at = ps[i - 1];
        const int col = at.made ? at.col : at.col + static_cast<int>(begin - at.offset);
        out_.pieces.push_back({out_.text.size(), at.line, col, at.made, at.made_end});
    }
    for (; i < ps.size() && ps[i].offset < end; ++i)
        out_.pieces.push_back({out_.text.size() + (ps[i].offset - begin), ps[i].line, ps[i].col, ps[i].made, ps[i].made_end});
    out_.text.append(from.text, begin, end - begin);
}

void LineBuilder::made(std::string_view text, Range at) {
    if (text.empty()) return;
    out_.pieces.push_back({out_.text.size(), at.begin.line, at.begin.col, true, at.end});
    out_.text += text;
}

std::size_t line_count(std::string_view text) {
    std::size_t n = 1;
    if (text.empty()) return n;
    for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + text.size() - p))); ++p) ++n;
    return n;
}

namespace {

// Whether the text's first word (after blanks) is the word, given in upper case, whole.
bool first_word_is(std::string_view s, std::string_view word) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i == s.size()) return false;
    // Most lines begin with another letter: that is seen before the word is read.
    const char first = s[i] >= 'a' && s[i] <= 'z' ? static_cast<char>(s[i] - 'a' + 'A') : s[i];
    if (first != word[0]) return false;
    std::size_t j = i;
    while (j < s.size() && ident_char(s[j])) ++j;
    return j - i == word.size() && syntax::keyword_matches(s.substr(i, j - i), word);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Where byte c first stands in text from `from` on, before `to`; `to` when it does not.
std::size_t find_byte(std::string_view text, std::size_t from, std::size_t to, char c) {
    const void* at = std::memchr(text.data() + from, c, to - from);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : to;
}

// Gives each physical line of a text to f(line, number): LF or CR LF ends,
// the editor's soft breaks (141 LF) joined back into their line, a final
// end-of-file byte dropped. A line without soft breaks is passed as it
// stands in the text, not copied.
template <class F>
void for_each_physical_line(std::string_view text, F&& f) {
    while (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);
    std::string joined;  // a line that soft breaks cut
    bool joining = false;
    int line = 1, start = 1;
    auto give = [&](std::string_view l) {
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        f(l, start);
    };
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t j = find_byte(text, i, find_byte(text, i, text.size(), '\n'), '\x8D');
        std::string_view piece = text.substr(i, j - i);
        if (j < text.size() && text[j] == '\x8D') {
            if (!joining) joined.clear();
            joining = true;
            joined += piece;
            i = j + 1;
            if (i < text.size() && (text[i] == '\n' || text[i] == '\r')) {
                if (text[i] == '\r') ++i;
                if (i < text.size() && text[i] == '\n') ++i;
                ++line;  // a soft break still counts as a line of the editor
            } else {
                joined += '\x8D';
            }
            continue;
        }
        if (joining) {
            joined += piece;
            piece = joined;
            joining = false;
        }
        if (j == text.size()) {
            if (!piece.empty()) give(piece);
            return;
        }
        give(piece);
        i = j + 1;
        start = ++line;
    }
    if (joining && !joined.empty()) give(joined);
}

// Whether a line can hold a comment that cuts it: "//", "&&" and "/*" need
// a '/' or a '&'. A line without either is kept whole without reading it.
bool may_hold_comment(std::string_view s) {
    for (char c : s)
        if (c == '/' || c == '&') return true;
    return false;
}

class Reader {
public:
    Reader(const IncludeReader& include, Source& out) : include_(include), out_(out) {}

    void read(std::string_view text, const std::string& file, int depth) {
        auto name = std::make_shared<const std::string>(file);
        for_each_physical_line(text, [&](std::string_view l, int number) { line(l, number, name, depth); });
        if (in_comment_) {
            error(name, comment_line_, 1, "'/*' comment not closed");
            in_comment_ = false;
        }
        if (pending_) flush(depth);
    }

    void finish() {
        if (ifs_.size()) out_.errors.push_back({ifs_.back().file, ifs_.back().line, 1, false, "#ifdef without #endif"});
    }

private:
    struct Cond {
        bool active;      // this branch's lines are kept
        // Needed by #else: inside a dropped region neither branch may become active.
        bool outer;       // the lines around were kept
        std::string file;
        int line;
    };

    void error(const std::shared_ptr<const std::string>& file, int line, int col, std::string message) {
        out_.errors.push_back({*file, line, col, false, std::move(message)});
    }

    bool active() const { return ifs_.empty() || ifs_.back().active; }

    void line(std::string_view text, int number, const std::shared_ptr<const std::string>& file, int depth) {
        if (in_text_ && !pending_) {
            if (first_word_is(text, "ENDTEXT")) {
                in_text_ = false;
            } else {
                if (active()) {
                    LogicalLine raw;
                    raw.text = text;
                    raw.file = file;
                    raw.line = number;
                    raw.raw = true;
                    out_.lines.push_back(std::move(raw));
                }
                return;
            }
        }
        std::string kept;
        int col = 1;
        bool was_in_comment = in_comment_;
        std::string_view t = text;
        if (in_comment_ || may_hold_comment(text)) {
            strip_comments(text, kept, col);
            t = kept;
        } else {
            std::size_t first = 0;
            while (first < text.size() && (text[first] == ' ' || text[first] == '\t')) ++first;
            if (first < text.size()) col = static_cast<int>(first) + 1;
        }
        if (in_comment_ && !was_in_comment) comment_line_ = number;
        t = trim(t);
        const bool directive = !pending_ && !t.empty() && t[0] == '#';
        if (!directive && !pending_ && !active()) {
            if (first_word_is(t, "TEXT")) in_text_ = true;  // its lines are left out as written, '#' ones too
            return;
        }
        if (!pending_ && !t.empty() && (t[0] == '*' || first_word_is(t, "NOTE"))) return;
        if (t.empty()) {
            if (pending_) flush(depth);  // a ';' before an empty line continues nothing
            return;
        }
        bool continues = t.back() == ';';
        if (continues) t = trim(t.substr(0, t.size() - 1));
        if (!pending_) {
            cur_ = LogicalLine{};
            cur_.file = file;
            cur_.line = number;
            pending_ = true;
            pending_directive_ = directive;
        } else if (!cur_.text.empty()) {
            cur_.text += ' ';
        }
        cur_.pieces.push_back({cur_.text.size(), number, col});
        cur_.text += t;
        if (!continues) flush(depth);
    }

    void flush(int depth) {
        pending_ = false;
        LogicalLine l = std::move(cur_);
        if (l.text.empty()) return;
        if (pending_directive_) return directive(l, depth);
        // Most files define nothing: their lines go on as they are, not copied.
        keep(defines_.empty() ? std::move(l) : defines_.expand(l, out_.errors), 0);
    }

    // A line after #define: #translate rules replace stretches of it, each
    // followed by #define again, until none matches; a #command rule that
    // takes it gives the lines of its result, each done the same way.
    void keep(LogicalLine l, int made_by_commands) {
        constexpr int kMostReplacements = 1000, kMostNested = 64;
        for (int n = 0; !rules_.empty(); ++n) {
            std::optional<LogicalLine> t = rules_.translate(l);
            if (!t) break;
            if (n == kMostReplacements) return rule_error(l, "#translate rules go on replacing this line without end");
            l = defines_.expand(*t, out_.errors);
        }
        if (std::optional<std::vector<LogicalLine>> made = rules_.command(l)) {
            if (made_by_commands == kMostNested) return rule_error(l, "#command rules go on making lines without end");
            for (LogicalLine& m : *made) keep(defines_.expand(m, out_.errors), made_by_commands + 1);
            return;
        }
        if (l.text.empty()) return;
        if (first_word_is(l.text, "TEXT")) in_text_ = true;
        out_.lines.push_back(std::move(l));
    }

    void rule_error(const LogicalLine& l, std::string message) {
        auto [line, col] = l.place(0);
        out_.errors.push_back({*l.file, line, col, false, std::move(message)});
    }

    // Drops && and // comments and /* */ blocks outside texts (as the lexer
    // reads them, so "[a // b]" is a text); col gets the column of the
    // first byte kept.
    void strip_comments(std::string_view s, std::string& kept, int& col) {
        syntax::Lexer lx(s, in_comment_);
        bool first = true;
        std::size_t from = 0;
        for (syntax::Token t = lx.next(); t.kind != syntax::Tok::End; t = lx.next()) {
            if (t.kind == syntax::Tok::Comment) {
                kept.append(s, from, t.begin - from);
                from = t.end;
                const bool block = t.begin < s.size() && (in_comment_ || s.compare(t.begin, 2, "/*") == 0);
                if (!block) break;  // // or && : the rest of the line
                if (t.closed) kept += ' ';
                in_comment_ = !t.closed;
                continue;
            }
            if (first) {
                col = static_cast<int>(t.begin) + 1;
                first = false;
            }
            kept.append(s, from, t.end - from);
            from = t.end;
        }
        if (from < s.size() && !in_comment_) kept.append(s, from, s.size() - from);
        in_comment_ = lx.in_comment();
    }

    // A line that begins with #: its word, then what the word works on.
    void directive(const LogicalLine& l, int depth) {
        const std::string& t = l.text;
        std::size_t i = 1;
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < t.size() && ident_char(t[j])) ++j;
        std::string word = upper(std::string_view(t).substr(i, j - i));
        while (j < t.size() && (t[j] == ' ' || t[j] == '\t')) ++j;
        LineBuilder rest_line(l);
        rest_line.copy(l, j, t.size());
        const LogicalLine rest = rest_line.take();
        std::string name;
        for (std::size_t k = 0; k < rest.text.size() && ident_char(rest.text[k]); ++k) name += rest.text[k];
        auto [line, col] = l.place(0);
        const std::shared_ptr<const std::string>& file = l.file;
        if (word == "IFDEF" || word == "IFNDEF") {
            bool defined = defines_.defined(name);
            bool outer = active();
            ifs_.push_back({outer && (word == "IFDEF" ? defined : !defined), outer, *file, line});
            return;
        }
        if (word == "ELSE") {
            if (ifs_.empty()) return error(file, line, col, "#else without #ifdef");
            ifs_.back().active = ifs_.back().outer && !ifs_.back().active;
            return;
        }
        if (word == "ENDIF") {
            if (ifs_.empty()) return error(file, line, col, "#endif without #ifdef");
            ifs_.pop_back();
            return;
        }
        if (!active()) return;
        if (word == "DEFINE") {
            std::string_view value = std::string_view(rest.text).substr(name.size());
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            auto [dl, dc] = rest.place(0);
            out_.defines.push_back({name, std::string(value), *file, dl, dc});
            return defines_.define(rest, out_.errors);
        }
        if (word == "UNDEF") return defines_.undef(name);
        if (word == "COMMAND" || word == "TRANSLATE" || word == "XCOMMAND" || word == "XTRANSLATE")
            return rules_.add(word, rest, out_.errors);
        if (word == "INCLUDE") {
            std::string_view r = rest.text;
            if (r.size() < 2 || (r[0] != '"' && r[0] != '<') || r.back() != (r[0] == '"' ? '"' : '>'))
                return error(file, line, col, "#include needs a file name in quotes");
            std::string inc(r.substr(1, r.size() - 2));
            if (depth == 0) out_.includes.push_back(inc);
            if (depth > 16) return error(file, line, col, "#include nested too deeply: " + inc);
            std::optional<std::string> text = include_ ? include_(inc) : std::nullopt;
            if (!text) return error(file, line, col, "cannot read #include file " + inc);
            read(*text, inc, depth + 1);
            return;
        }
        error(file, line, col, "unknown directive #" + word);
    }

    const IncludeReader& include_;
    Source& out_;
    Defines defines_;
    // Like defines_, lasts for the whole reading, so what an included file sets up holds for the
    // lines after the #include.
    Rules rules_;
    // The innermost condition is last; its active flag already takes the outer ones into account.
    std::vector<Cond> ifs_;
    LogicalLine cur_;
    bool pending_ = false;
    // Fixed by the first physical line and used when the joined line is flushed.
    bool pending_directive_ = false;
    bool in_comment_ = false;
    int comment_line_ = 0;
    bool in_text_ = false;
};

}  // namespace

Source read_source(std::string_view text, const std::string& file, const IncludeReader& include) {
    Source out;
    out.lines.reserve(line_count(text));  // at most one a physical line
    Reader r(include, out);
    r.read(text, file, 0);
    r.finish();
    return out;
}

}  // namespace vk::lang
