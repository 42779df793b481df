// The file parser: procedures, the dispatch of each line to its statement
// parser, blocks of nested statements, and the cursor the parsers use.
#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_set>

#include "lang/commands.h"
#include "lang/scope.h"
#include "formats/textfns.h"
#include "syntax/lexer.h"

namespace vk::lang {

namespace {

// The word at the start of a text (after blanks), upper case; "" when none.
std::string word_at(std::string_view s, std::size_t from, std::size_t* end = nullptr) {
    syntax::Lexer lx(s);
    lx.seek(from, false);
    syntax::Token t = lx.next();
    bool word = t.kind == syntax::Tok::Word;
    if (end) *end = word ? t.end : t.begin;
    return word ? upper(t.text(s)) : std::string();
}

// The statements that close a block, and what each closes (for "ENDIF without IF").
const char* opener_of(const std::string& w) {
    static const std::pair<const char*, const char*> ends[] = {
        {"ENDIF", "IF"}, {"ELSE", "IF"}, {"ELSEIF", "IF"}, {"ENDDO", "DO WHILE"}, {"ENDWHILE", "DO WHILE"},
        {"NEXT", "FOR"}, {"ENDFOR", "FOR"}, {"ENDCASE", "DO CASE"}, {"CASE", "DO CASE"},
        {"OTHERWISE", "DO CASE"}, {"RECOVER", "BEGIN SEQUENCE"}, {"ENDSEQUENCE", "BEGIN SEQUENCE"},
        {"END", "a block"}, {"ENDTEXT", "TEXT"}};
    for (auto& [end, opener] : ends)
        if (keyword_matches(w, end)) return opener;
    return nullptr;
}

// The text of a line that holds only comments, without their markers;
// nothing when it holds code or nothing at all.
std::optional<std::string> comment_only(std::string_view line) {
    std::vector<syntax::Token> tokens = syntax::tokens(line, true);
    if (tokens.empty()) return std::nullopt;
    std::string out;
    for (const syntax::Token& t : tokens) {
        if (t.kind != syntax::Tok::Comment) return std::nullopt;
        std::string_view c = t.text(line);
        if (c.size() >= 4 && keyword_matches(c.substr(0, 4), "NOTE")) c.remove_prefix(4);
        while (!c.empty() && (c.front() == '*' || c.front() == '/' || c.front() == '&')) c.remove_prefix(1);
        if (c.size() >= 2 && c.substr(c.size() - 2) == "*/") c.remove_suffix(2);
        while (!c.empty() && (c.front() == ' ' || c.front() == '\t')) c.remove_prefix(1);
        while (!c.empty() && (c.back() == ' ' || c.back() == '\t' || c.back() == '*')) c.remove_suffix(1);
        if (!out.empty() && !c.empty()) out += ' ';
        out += c;
    }
    return out;
}

// A place among a text's lines that steps to the next line or the one
// before: the lines above each routine are read without a list of them all.
class LineWalk {
public:
    explicit LineWalk(std::string_view text) : text_(text) {}
    // Goes to line n (from 1); false when the text has fewer lines.
    bool go(int n) {
        while (line_ < n && next()) {}
        while (line_ > n) back();
        return line_ == n;
    }
    // The line it stands on, without its line end.
    std::string_view text() const {
        std::string_view l = text_.substr(start_, std::min(text_.find('\n', start_), text_.size()) - start_);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        return l;
    }

private:
    bool next() {
        std::size_t nl = text_.find('\n', start_);
        if (nl == std::string_view::npos) return false;
        start_ = nl + 1;
        ++line_;
        return true;
    }
    void back() {  // to the line before, line_ > 1: the byte before start_ is its '\n'
        std::size_t before = start_ - 1;
        std::size_t nl = before == 0 ? std::string_view::npos : text_.rfind('\n', before - 1);
        start_ = nl == std::string_view::npos ? 0 : nl + 1;
        --line_;
    }
    std::string_view text_;
    std::size_t start_ = 0;
    int line_ = 1;
};

// Each routine's comment: the comment lines right above its header.
void note_leading_comments(std::string_view text, FileSymbols& symbols) {
    LineWalk walk(text);
    for (Routine& r : symbols.routines) {
        std::vector<std::string> above;
        for (int l = r.range.begin.line - 1; l >= 1 && walk.go(l); --l) {
            std::optional<std::string> c = comment_only(walk.text());
            if (!c) break;
            above.push_back(std::move(*c));
        }
        for (auto it = above.rbegin(); it != above.rend(); ++it) r.comment += (r.comment.empty() ? "" : "\n") + *it;
    }
}

// Whether the line is one expression that is a call: "NAME(...)" to its end.
bool whole_call(std::string_view line) {
    Expression e = Expression::parse_statement(line);
    return e.ok() && e.used() == line.size();
}

}  // namespace

// ------------------------------------------------------------ the table

void CommandTable::add(std::string_view keywords, StatementMaker make) {
    std::string k = upper(keywords);
    std::size_t space = k.find(' ');
    Entry e{k.substr(0, space), space == std::string::npos ? "" : k.substr(space + 1), k, std::move(make)};
    by_first_[bucket(e.first)].push_back(entries_.size());
    entries_.push_back(std::move(e));
}

std::size_t CommandTable::bucket(std::string_view word) {
    char c = word.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return c >= 'A' && c <= 'Z' ? static_cast<std::size_t>(c - 'A') : kSymbols;
}

bool CommandTable::is_keyword(std::string_view word) const {
    for (const Entry& e : entries_)
        if (keyword_matches(word, e.first)) return true;
    return false;
}

namespace {
bool symbolic(const std::string& k) { return !k.empty() && !ident_start(k[0]); }
}  // namespace

bool CommandTable::knows(std::string_view keywords) const {
    std::string k = upper(keywords);
    std::size_t space = k.find(' ');
    std::string first = k.substr(0, space);
    std::string second = space == std::string::npos ? "" : k.substr(space + 1, k.find(' ', space + 1) - space - 1);
    for (const Entry& e : entries_) {
        if (symbolic(e.first) ? first.compare(0, e.first.size(), e.first) != 0 : !keyword_matches(first, e.first))
            continue;
        if (e.second.empty() || (!second.empty() && keyword_matches(second, e.second))) return true;
    }
    return false;
}

const StatementMaker* CommandTable::match(Parse& p, std::string_view* keywords) const {
    std::size_t start = p.cursor();
    std::string_view rest = p.rest();
    // "?", "??", "@", "!": the longest that fits.
    const Entry* best = nullptr;
    // They begin with no letter: a line that begins with one is not tried against them.
    if (rest.empty() || !((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
        for (std::size_t i : by_first_[kSymbols]) {
            const Entry& e = entries_[i];
            if (rest.substr(0, e.first.size()) == e.first && (!best || e.first.size() > best->first.size())) best = &e;
        }
    }
    if (best) {
        p.set_cursor(start + (rest.data() - p.rest().data()) + best->first.size());
        if (keywords) *keywords = best->keywords;
        return &best->make;
    }
    // The first two words, read once; two words first ("DO WHILE" before "DO"), then one.
    std::string_view t = p.line().text;
    syntax::Lexer lx(t);
    lx.seek(start, false);
    syntax::Token first = lx.next(), second = lx.next();
    if (first.kind != syntax::Tok::Word) return nullptr;
    std::string_view w1 = first.text(t), w2 = second.kind == syntax::Tok::Word ? second.text(t) : std::string_view();
    for (int words = 2; words >= 1; --words) {
        for (std::size_t i : by_first_[bucket(w1)]) {
            const Entry& e = entries_[i];
            if ((words == 2) == e.second.empty()) continue;
            if (!keyword_matches(w1, e.first) || (words == 2 && !keyword_matches(w2, e.second))) continue;
            p.set_cursor(start);
            p.take_word(e.first, first.begin, first.end);  // taken through the cursor, so the words count as keywords
            if (words == 2) p.take_word(e.second, second.begin, second.end);
            if (keywords) *keywords = e.keywords;
            return &e.make;
        }
    }
    p.set_cursor(start);
    return nullptr;
}

// ------------------------------------------------------------ the file parser

struct Parse::Impl {
    const std::vector<LogicalLine>& lines;
    std::size_t next = 0;
    Program& prog;
    ProcScope& file_scope;
    ProcScope* proc_scope = nullptr;
    ProcDef* proc = nullptr;
    bool in_main = true;
    FileSymbols& symbols;
    // The routine being read in the symbols (-1: the statements before the
    // first), and where its declarations begin there.
    int routine = -1;
    std::size_t routine_declarations = 0;
    // Words the statements' parsers took as keywords, by line and offset.
    std::vector<std::pair<const LogicalLine*, std::size_t>> keywords;
    // The clauses of the statements being read, the innermost's last.
    struct Taken {
        Clause clause;
        const LogicalLine* line;  // and the offset there it begins, for looking back
        std::size_t begin;
        std::string_view name_before;  // a Word's: the name in force before it
    };
    std::vector<Taken> taken;
    // Blocks open around the statement being read; past the bound the rest
    // of the file is left unread.
    int depth = 0;
    bool too_deep = false;
    Position file_end;  // just past the last line
    std::unordered_set<std::string> routine_names;  // of the PROCEDUREs and FUNCTIONs so far
    static constexpr int kMostNested = 200;

    Impl(const std::vector<LogicalLine>& l, Program& p)
        : lines(l), prog(p), file_scope(p.new_scope(nullptr)), symbols(*p.symbols) {}

    bool own_file(const LogicalLine& line) const { return *line.file == prog.path; }

    Range range_at(const LogicalLine& line, std::size_t offset, std::size_t length) const {
        auto [l, c] = line.place(offset);
        return {{l, c}, {l, c + static_cast<int>(length)}};
    }

    void declare(SymbolKind kind, const LogicalLine& line, const std::string& name, std::size_t offset,
                 std::string alias) {
        if (!own_file(line) || name.empty()) return;
        Declaration d;
        d.name = name;
        d.kind = kind;
        d.at = range_at(line, offset, name.size());
        // A declaration of the whole file stands before the first routine: STATIC, MEMVAR, FIELD.
        bool whole_file = in_main && (kind == SymbolKind::Static || kind == SymbolKind::Memvar || kind == SymbolKind::Field);
        d.visible = {d.at.begin, whole_file ? file_end : Position{}};
        if (!whole_file && routine >= 0) d.routine = upper(symbols.routines[static_cast<std::size_t>(routine)].name);
        d.alias = std::move(alias);
        symbols.declarations.push_back(std::move(d));
    }

    // The routine read so far ends where the next begins (or the file ends).
    void end_routine(Position end) {
        if (routine >= 0) symbols.routines[static_cast<std::size_t>(routine)].range.end = end;
        for (std::size_t i = routine_declarations; i < symbols.declarations.size(); ++i)
            if (symbols.declarations[i].visible.end.line == 0) symbols.declarations[i].visible.end = end;
        routine_declarations = symbols.declarations.size();
    }

    // The names of a statement's line that are not its keywords.
    // Run once the whole file is read, when every keyword is known.
    std::vector<const LogicalLine*> statement_lines;
    // The lines come in the order of the text, so the keywords of each
    // begin where the last line's ended: found by stepping on, not searching.
    std::size_t keywords_at = 0;
    using KeywordAt = std::vector<std::pair<const LogicalLine*, std::size_t>>::const_iterator;
    std::pair<KeywordAt, KeywordAt> keywords_of(const LogicalLine& line) {
        std::size_t from = keywords_at;
        if (from > 0 && !(keywords[from - 1].first < &line))  // not after the last line: search them all
            from = static_cast<std::size_t>(
                std::lower_bound(keywords.begin(), keywords.end(), &line,
                                 [](const auto& k, const LogicalLine* l) { return k.first < l; }) -
                keywords.begin());
        while (from < keywords.size() && keywords[from].first < &line) ++from;
        std::size_t to = from;
        while (to < keywords.size() && keywords[to].first == &line) ++to;
        keywords_at = to;
        return {keywords.begin() + static_cast<std::ptrdiff_t>(from), keywords.begin() + static_cast<std::ptrdiff_t>(to)};
    }
    void note_references(const LogicalLine& line) {
        if (!own_file(line)) return;
        // The keywords of this line, among all of the file's sorted by line.
        const auto own = keywords_of(line);
        syntax::Lexer lx(line.text);
        syntax::Token before, t;
        bool before_do = false;
        const Reference* by_reference = nullptr;  // the last name, when @ came before it
        for (t = lx.next(); t.kind != syntax::Tok::End; before = t, t = lx.next()) {
            // @alias->name: a field of another work area, unless the alias is M or MEMVAR.
            if (by_reference && t.kind == syntax::Tok::Operator && t.text(line.text) == "->" &&
                !keyword_matches(by_reference->name, "M") && !keyword_matches(by_reference->name, "MEMVAR")) {
                const Position at = by_reference->at.begin;
                prog.findings.push_back({prog.path, at.line, at.col - 1, false,
                                         "@" + by_reference->name + "->…: a field is not passed by reference; pass its value"});
            }
            by_reference = nullptr;
            if (t.kind == syntax::Tok::Operator && line.text[t.begin] == '&' && t.end == t.begin + 1) {
                auto [l, c] = line.place(t.begin);
                symbols.macros.push_back({l, c});
            }
            if (t.kind != syntax::Tok::Word) continue;
            bool keyword = std::find(own.first, own.second, std::make_pair(&line, std::size_t{t.begin})) != own.second;
            bool after_do = before_do;
            before_do = keyword && keyword_matches(t.text(line.text), "DO");
            if (keyword || line.made_at(t.begin)) continue;
            std::size_t after = skip_blanks_at(line.text, t.end);
            bool call = after_do || (after < line.text.size() && line.text[after] == '(');
            Reference r{std::string(t.text(line.text)), range_at(line, t.begin, t.end - t.begin),
                        call ? Use::Call : Use::Value};
            r.by_reference = before.kind == syntax::Tok::Operator && line.text[before.begin] == '@' &&
                             before.begin > 0 && prev_is_argument_start(line.text, before.begin);
            symbols.references.push_back(std::move(r));
            if (symbols.references.back().by_reference) by_reference = &symbols.references.back();
        }
    }

    static std::size_t skip_blanks_at(std::string_view t, std::size_t i) {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
        return i;
    }
    // Whether what stands before offset is '(' or ',': an argument begins there.
    static bool prev_is_argument_start(std::string_view t, std::size_t offset) {
        std::size_t i = offset;
        while (i > 0 && (t[i - 1] == ' ' || t[i - 1] == '\t')) --i;
        return i > 0 && (t[i - 1] == '(' || t[i - 1] == ',');
    }

    void error(const LogicalLine& line, std::size_t offset, std::string message) {
        auto [l, c] = line.place(offset);
        prog.errors.push_back({*line.file, l, c, false, std::move(message)});
    }

    // "PROCEDURE name", "FUNCTION name(a, b)", "STAT FUNC ...": the start
    // of a procedure, with the cursor before its name.
    static bool header(const LogicalLine& line, std::size_t& pos, bool& function, bool* is_static = nullptr) {
        syntax::RoutineHeader h;
        if (!syntax::routine_header(line.text, h)) return false;
        function = h.function;
        pos = h.name_begin;
        if (is_static) *is_static = h.is_static;
        return true;
    }

    void start_procedure(const LogicalLine& line, std::size_t pos, bool function, bool is_static) {
        Parse p(*this, line, pos);
        std::string name = p.name();
        if (own_file(line)) {
            auto [l, c] = line.place(0);
            end_routine({l, 1});
            Routine r;
            r.name = name;
            r.function = function;
            r.is_static = is_static;
            r.range = {{l, 1}, file_end};
            r.name_at = range_at(line, pos, name.size());
            symbols.routines.push_back(std::move(r));
            routine = static_cast<int>(symbols.routines.size()) - 1;
        }
        auto def = std::make_unique<ProcDef>();
        def->name = upper(name);
        def->function = function;
        def->file = line.file;
        def->line = line.line;
        proc_scope = &prog.new_scope(&file_scope);
        if (p.symbol("(")) {
            if (!p.symbol(")")) {
                do {
                    std::string param = p.name();
                    if (param.empty()) break;
                    proc_scope->add_local(param);
                    declare(SymbolKind::Parameter, line, param, p.name_offset(), {});
                    if (routine >= 0 && own_file(line)) symbols.routines[static_cast<std::size_t>(routine)].params.push_back(param);
                    ++def->declared_params;
                } while (p.symbol(","));
                if (!p.symbol(")")) p.error("expected ')'");
            }
        }
        if (!p.at_end() && !p.failed()) p.error("unexpected text after the procedure's name");
        if (!routine_names.insert(def->name).second)
            error(line, 0, "procedure " + def->name + " is defined twice in this file");
        proc = def.get();
        prog.procs.push_back(std::move(def));
        in_main = false;
    }

    StatementPtr statement(const LogicalLine& line);

    // A line's first word in upper case, and where it ends: the block reader
    // and then the statement reader ask it of the same line in turn.
    const LogicalLine* first_word_of = nullptr;
    std::string first_word_text;
    std::size_t first_word_end = 0;
    const std::string& first_word(const LogicalLine& line, std::size_t& end) {
        if (first_word_of != &line) {
            first_word_of = &line;
            first_word_text = word_at(line.text, 0, &first_word_end);
        }
        end = first_word_end;
        return first_word_text;
    }

    void finish_procedure() {
        if (proc && proc_scope) proc->frame_size = proc_scope->locals();
    }
};

Parse::Parse(Impl& impl, const LogicalLine& line, std::size_t pos)
    : impl_(impl), line_(&line), pos_(pos), clauses_from_(impl.taken.size()) {}

Parse::~Parse() { drop_clauses(); }

void Parse::drop_clauses() {
    if (impl_.taken.size() > clauses_from_)
        impl_.taken.erase(impl_.taken.begin() + static_cast<std::ptrdiff_t>(clauses_from_), impl_.taken.end());
    pending_.reset();
}

void Parse::start_clauses(std::string_view keywords) {
    drop_clauses();
    std::size_t space = keywords.rfind(' ');
    clause_name_ = space == std::string_view::npos ? keywords : keywords.substr(space + 1);
}

void Parse::clause_name(std::string_view name) { clause_name_ = name; }

void Parse::take(Clause::Kind kind, std::size_t begin, std::size_t end, Expression e) {
    if (!recording_) return;
    std::string_view t = line_->text;
    end = std::min(end, t.size());
    while (begin < end && (t[begin] == ' ' || t[begin] == '\t')) ++begin;
    while (end > begin && (t[end - 1] == ' ' || t[end - 1] == '\t')) --end;
    if (begin >= end) return;
    pending_.reset();  // the keyword named this clause
    impl_.taken.push_back({{clause_name_, kind, std::move(e), line_->span(begin, end)}, line_, begin, {}});
}

void Parse::flush_pending() {
    if (!pending_) return;
    impl_.taken.push_back({{pending_->word, Clause::Kind::Word, {}, line_->span(pending_->begin, pending_->end)}, line_,
                           pending_->begin, pending_->name_before});
    pending_.reset();
}

void Parse::give_clauses(Statement& s) {
    flush_pending();
    std::vector<Clause>& pool = impl_.prog.clauses;
    s.clause_pool = &pool;
    s.clauses_from = static_cast<std::uint32_t>(pool.size());
    s.clauses_count = static_cast<std::uint32_t>(impl_.taken.size() - clauses_from_);
    for (std::size_t i = clauses_from_; i < impl_.taken.size(); ++i) pool.push_back(std::move(impl_.taken[i].clause));
    drop_clauses();
}

void Parse::set_cursor(std::size_t pos) {
    if (pos > pos_) {
        take(Clause::Kind::Text, pos_, pos);
    } else if (pos < pos_) {
        // Looking ahead went too far: what it took past pos was not taken.
        if (pending_ && pending_->begin >= pos) {
            clause_name_ = pending_->name_before;
            pending_.reset();
        }
        std::vector<Impl::Taken>& taken = impl_.taken;
        std::size_t keep = taken.size();
        while (keep > clauses_from_ && taken[keep - 1].line == line_ && taken[keep - 1].begin >= pos) --keep;
        for (std::size_t i = keep; i < taken.size(); ++i)
            if (taken[i].clause.kind == Clause::Kind::Word) {
                clause_name_ = taken[i].name_before;
                break;
            }
        taken.erase(taken.begin() + static_cast<std::ptrdiff_t>(keep), taken.end());
    }
    pos_ = pos;
}

void Parse::skip_rest() { set_cursor(line_->text.size()); }

std::string_view Parse::rest() const {
    std::string_view t = line_->text;
    std::size_t i = std::min(pos_, t.size());
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    return t.substr(i);
}

namespace {
std::size_t skip_blanks(std::string_view t, std::size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    return i;
}
}  // namespace

bool Parse::word(std::string_view keyword) {
    std::string_view t = line_->text;
    syntax::Lexer lx(t);
    lx.seek(pos_, false);
    syntax::Token w = lx.next();
    if (w.kind != syntax::Tok::Word || !keyword_matches(w.text(t), keyword)) return false;
    take_word(keyword, w.begin, w.end);
    return true;
}

void Parse::take_word(std::string_view keyword, std::size_t begin, std::size_t end) {
    impl_.keywords.emplace_back(line_, begin);
    pos_ = end;
    flush_pending();
    if (recording_) pending_ = Pending{keyword, clause_name_, begin, end};
    clause_name_ = keyword;
}

bool Parse::symbol(std::string_view s) {
    std::string_view t = line_->text;
    std::size_t i = skip_blanks(t, pos_);
    if (t.substr(i, s.size()) != s) return false;
    pos_ = i + s.size();
    return true;
}

bool Parse::word_at_cursor(syntax::Lexer& lx, syntax::Token& w) {
    lx.seek(pos_, false);
    w = lx.next();
    if (w.kind == syntax::Tok::Word) return true;
    error("expected a name");
    return false;
}

void Parse::took_name(std::size_t begin, std::size_t end) {
    pos_ = end;
    name_offset_ = begin;
    take(Clause::Kind::Name, begin, end);
}

std::string Parse::name() {
    std::string_view t = line_->text;
    syntax::Lexer lx(t);
    syntax::Token w;
    if (!word_at_cursor(lx, w)) return "";
    took_name(w.begin, w.end);
    return std::string(w.text(t));
}

std::string Parse::field_name() {
    std::string_view t = line_->text;
    syntax::Lexer lx(t);
    syntax::Token w;
    if (!word_at_cursor(lx, w)) return "";
    std::size_t end = w.end;
    std::string out(w.text(t));
    const std::size_t arrow = skip_blanks(t, end);
    if (t.substr(arrow, 2) == "->") {
        lx.seek(arrow + 2, false);
        syntax::Token f = lx.next();
        if (f.kind != syntax::Tok::Word) {
            error_at(arrow + 2, "expected a field's name after '->'");
            return "";
        }
        out += "->";
        out += f.text(t);
        end = f.end;
    }
    took_name(w.begin, end);
    return out;
}

void Parse::note_expression(const Expression& e, std::size_t start) {
    for (const CallSite& c : e.calls()) note_call(c.name, start + c.offset, c.args, c.literals);
}

Expression Parse::expression() { return parsed_expression(&Expression::parse_prefix); }

Expression Parse::statement_expression() { return parsed_expression(&Expression::parse_statement); }

Expression Parse::parsed_expression(Expression (*parse)(std::string_view, const NameScope*)) {
    std::string_view t = line_->text;
    std::size_t start = skip_blanks(t, pos_);
    Expression e = parse(t.substr(start), scope());
    if (!e.ok()) {
        error_at(start + e.error_offset(), e.error());
        pos_ = t.size();
        return e;
    }
    note_expression(e, start);
    pos_ = start + e.used();
    take(Clause::Kind::Expression, start, pos_, e);
    return e;
}

std::vector<Expression> Parse::expression_list() {
    std::vector<Expression> out;
    do {
        out.push_back(expression());
        if (failed_) break;
    } while (symbol(","));
    return out;
}

Expression Parse::target() {
    std::size_t start = skip_blanks(line_->text, pos_);
    Expression e = expression();
    if (e.ok() && !e.assignable()) error_at(start, "expected a variable");
    return e;
}

Expression Parse::name_expression() {
    std::string_view t = line_->text;
    std::size_t i = skip_blanks(t, pos_);
    if (i < t.size() && (t[i] == '(' || t[i] == '&' || t[i] == '"' || t[i] == '\'')) {
        if (t[i] != '&') return expression();
        // &name or &name.ext: the macro's text is the name.
        std::size_t j = i + 1;
        while (j < t.size() && ident_char(t[j])) ++j;
        std::string var(t.substr(i + 1, j - i - 1));
        std::string suffix;
        if (j < t.size() && t[j] == '.') {
            std::size_t k = j + 1;
            while (k < t.size() && t[k] != ' ' && t[k] != '\t') ++k;
            suffix = std::string(t.substr(j + 1, k - j - 1));
            j = k;
        }
        pos_ = j;
        Expression e = Expression::parse(var + (suffix.empty() ? "" : " + \"" + suffix + "\""), scope());
        if (!e.ok()) error_at(i, "expected a name after '&'");
        take(Clause::Kind::Expression, i, j, e);
        return e;
    }
    std::size_t j = i;
    while (j < t.size() && t[j] != ' ' && t[j] != '\t' && t[j] != ',') ++j;
    if (j == i) {
        error("expected a name");
        return Expression();
    }
    pos_ = j;
    Expression e = Expression::parse("\"" + std::string(t.substr(i, j - i)) + "\"");
    take(Clause::Kind::Expression, i, j, e);
    return e;
}

void Parse::error(std::string message) { error_at(skip_blanks(line_->text, pos_), std::move(message)); }

void Parse::error_at(std::size_t offset, std::string message) {
    if (failed_) return;  // one error a statement: the rest would follow from it
    failed_ = true;
    impl_.error(*line_, offset, std::move(message));
}

const NameScope* Parse::scope() const { return impl_.proc_scope; }

int Parse::declare_local(const std::string& name) { return impl_.proc_scope->add_local(name); }

void Parse::declare_name(const std::string& name, NameSlot::Declared what, bool file_wide, const std::string& alias) {
    ProcScope& s = file_wide && impl_.in_main ? impl_.file_scope : *impl_.proc_scope;
    s.declare(name, what, alias);
}

void Parse::note_parameters() {
    if (impl_.proc) impl_.proc->takes_parameters = true;
}

std::shared_ptr<Value> Parse::declare_static(const std::string& name, Expression init) {
    ProcScope& s = impl_.in_main ? impl_.file_scope : *impl_.proc_scope;
    std::shared_ptr<Value> cell = s.add_static(name);
    impl_.prog.statics.push_back({cell, std::move(init)});
    return cell;
}

void Parse::note_call(const std::string& name, std::size_t offset, std::size_t args, std::string literals) {
    auto [l, c] = line_->place(offset);
    impl_.prog.calls.push_back({upper(name), line_->file, l, c, args, std::move(literals)});
}

void Parse::note_declaration(SymbolKind kind, const std::string& name, std::size_t offset, std::string alias) {
    impl_.declare(kind, *line_, name, offset, std::move(alias));
}

void Parse::note_procedure_file(const std::string& name) {
    if (impl_.own_file(*line_)) impl_.prog.symbols->procedure_files.push_back(name);
}

void Parse::note_external(const std::string& name) { impl_.prog.externals.push_back(upper(name)); }

std::vector<std::string> Parse::raw_lines() {
    std::vector<std::string> out;
    const LogicalLine* first = nullptr;
    const LogicalLine* last = nullptr;
    while (impl_.next < impl_.lines.size() && impl_.lines[impl_.next].raw) {
        last = &impl_.lines[impl_.next++];
        if (!first) first = last;
        out.push_back(last->text);
    }
    // The lines are one clause, written as they stand.
    if (first && recording_) {
        const Range r{{first->line, 1}, {last->line, static_cast<int>(last->text.size()) + 1}};
        pending_.reset();
        impl_.taken.push_back({{clause_name_, Clause::Kind::Text, {}, r}, line_, line_->text.size(), {}});
    }
    return out;
}

Body Parse::body_until(std::initializer_list<std::string_view> ends, std::string& end, std::string_view opener) {
    Body body;
    const LogicalLine& start = *line_;
    flush_pending();  // the nested statements' clauses come after this one's
    struct Nested {
        int& depth;
        explicit Nested(int& d) : depth(++d) {}
        ~Nested() { --depth; }
    } nested(impl_.depth);
    if (impl_.depth > Impl::kMostNested && !impl_.too_deep) {
        impl_.error(start, 0, "nesting too deep: more than " + std::to_string(Impl::kMostNested) + " blocks inside each other");
        impl_.too_deep = true;
        impl_.next = impl_.lines.size();
    }
    while (impl_.next < impl_.lines.size()) {
        const LogicalLine& l = impl_.lines[impl_.next];
        std::size_t pos;
        bool function;
        if (!l.raw && Impl::header(l, pos, function)) break;
        if (!l.raw) {
            std::size_t after;
            const std::string& w = impl_.first_word(l, after);
            // A whole word first: ELSE is not short for ELSEIF.
            const std::string_view* found = nullptr;
            for (const std::string_view& e : ends)
                if (w == e) found = &e;
            for (const std::string_view& e : ends)
                if (!found && keyword_matches(w, e)) found = &e;
            if (found) {
                ++impl_.next;
                impl_.keywords.emplace_back(&l, after - w.size());
                impl_.statement_lines.push_back(&l);
                end = std::string(*found);
                line_ = &l;
                pos_ = after;
                // ELSEIF and CASE take a condition, RECOVER a variable; a closing line has no clauses.
                recording_ = *found == "ELSEIF" || *found == "CASE" || *found == "RECOVER";
                clause_name_ = *found;
                return body;
            }
        }
        ++impl_.next;
        if (StatementPtr s = impl_.statement(l)) body.push_back(std::move(s));
    }
    end.clear();
    if (!impl_.too_deep) impl_.error(start, 0, std::string(opener) + " without " + std::string(*ends.begin()));
    failed_ = true;
    return body;
}

StatementPtr Parse::Impl::statement(const LogicalLine& line) {
    Parse p(*this, line, 0);
    if (line.raw) {
        p.error("text outside TEXT ... ENDTEXT");
        return nullptr;
    }
    statement_lines.push_back(&line);
    std::size_t after;
    const std::string w = first_word(line, after);  // a copy: the statement's blocks ask of their own lines
    const std::size_t paren = skip_blanks(line.text, after);
    const bool called = !w.empty() && paren < line.text.size() && line.text[paren] == '(';
    // An assignment or a call stands as an expression; so does a keyword
    // followed by an operator ("store := 1" is not STORE).
    bool expression_statement = false;
    if (!w.empty()) {
        std::string_view rest = std::string_view(line.text).substr(paren);
        // = (not ==), :=, += -= *= /= %= ^=, ++, --, -> or [ after the word.
        const char a = rest.empty() ? '\0' : rest[0], b = rest.size() > 1 ? rest[1] : '\0';
        bool assigning = false;
        switch (a) {
            case '=': assigning = b != '='; break;
            case ':': case '*': case '/': case '%': case '^': assigning = b == '='; break;
            case '+': assigning = b == '=' || b == '+'; break;
            case '-': assigning = b == '=' || b == '-' || b == '>'; break;
            case '[': assigning = true; break;
            default: break;
        }
        expression_statement = assigning || (called && !commands().is_keyword(w));
    } else {
        std::string_view t = line.text;
        expression_statement = t.substr(0, 2) == "++" || t.substr(0, 2) == "--" || t[0] == '&' || t[0] == '(';
    }
    StatementPtr s;
    std::string_view keyword;
    if (!expression_statement) {
        const std::size_t errors_before = prog.errors.size(), calls_before = prog.calls.size(), next_before = next,
                          keywords_before = keywords.size(), declarations_before = symbols.declarations.size();
        if (const StatementMaker* make = commands().match(p, &keyword)) {
            p.start_clauses(keyword);
            s = (*make)(p);
            // ZAP(a, b): a command whose syntax does not take the line, written
            // as a call, is the call of a function of that name.
            if (p.failed() && called && next == next_before && whole_call(line.text)) {
                prog.errors.resize(errors_before);
                prog.calls.resize(calls_before);
                keywords.resize(keywords_before);
                symbols.declarations.resize(declarations_before);
                s.reset();
                keyword = {};
                p.drop_clauses();
                expression_statement = true;
            }
        } else if (const char* opener = opener_of(w)) {
            p.error(w + " without " + opener);
            return nullptr;
        } else if (!w.empty() && (!commands().is_keyword(w) || called)) {
            // SET(1, .T.): a keyword no statement takes, called as a function.
            expression_statement = true;
        } else if (w.empty()) {
            syntax::Token first = syntax::Lexer(line.text).next();
            p.error("unexpected `" + std::string(first.text(line.text)) + "`");
            return nullptr;
        } else {
            p.error("unknown command " + w);
            return nullptr;
        }
    }
    if (expression_statement) {
        Parse call(*this, line, 0);
        call.start_clauses("");
        s = make_expression_statement(call);
        if (s) call.give_clauses(*s);
    } else if (s) {
        p.give_clauses(*s);
    }
    if (s) {
        s->line = line.line;
        s->col = line.place(0).second;
        const LogicalLine& last = lines[next - 1];  // the last line the statement took
        const Position end = last.text.empty() ? Position{last.line, 1} : last.span(last.text.size() - 1, last.text.size()).end;
        s->end_line = end.line;
        s->end_col = end.col;
        s->keyword = keyword;
    }
    return s;
}

std::shared_ptr<Program> parse_program(std::string_view text, const std::string& path, const IncludeReader& include) {
    auto prog = std::make_shared<Program>();
    prog->path = path;
    Source src = read_source(text, path, include);
    prog->errors = std::move(src.errors);
    Parse::Impl impl(src.lines, *prog);
    prog->clauses.reserve(src.lines.size() * 2);  // most lines have one or two
    impl.statement_lines.reserve(src.lines.size());
    impl.file_end = {static_cast<int>(line_count(text)) + 1, 1};

    // The statements before the first procedure are the main procedure, named after the file.
    std::string stem = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    if (std::size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
    auto main = std::make_unique<ProcDef>();
    main->name = upper(stem);
    main->file = std::make_shared<const std::string>(path);
    main->line = 1;
    main->implicit = true;
    impl.proc = main.get();
    impl.proc_scope = &prog->new_scope(&impl.file_scope);
    prog->procs.push_back(std::move(main));

    while (impl.next < impl.lines.size()) {
        const LogicalLine& l = impl.lines[impl.next++];
        std::size_t pos;
        bool function, is_static;
        if (!l.raw && Parse::Impl::header(l, pos, function, &is_static)) {
            impl.finish_procedure();
            impl.start_procedure(l, pos, function, is_static);
            continue;
        }
        if (StatementPtr s = impl.statement(l)) impl.proc->body.push_back(std::move(s));
    }
    impl.finish_procedure();
    impl.end_routine(impl.file_end);
    // Taken in the order of the text, so mostly sorted already.
    if (!std::is_sorted(impl.keywords.begin(), impl.keywords.end())) std::sort(impl.keywords.begin(), impl.keywords.end());
    // Room for the names the lines hold, taken once rather than copied
    // each time the list doubles: the most a line can hold (a name and a
    // separator each), up to 16, past which the list grows as it must.
    // Room left unused is never touched, so it costs no memory.
    std::size_t most = 0;
    for (const LogicalLine* l : impl.statement_lines) most += std::min<std::size_t>(l->text.size() / 2 + 1, 16);
    prog->symbols->references.reserve(most);
    for (const LogicalLine* l : impl.statement_lines) impl.note_references(*l);
    FileSymbols& symbols = *prog->symbols;
    symbols.path = path;
    for (const DefineSite& d : src.defines)
        symbols.defines.push_back({d.name, d.value, {{d.line, d.col}, {d.line, d.col + static_cast<int>(d.name.size())}}, d.file});
    symbols.includes = std::move(src.includes);
    note_leading_comments(text, symbols);
    // A file of procedures alone: the first one is the main procedure.
    if (prog->procs.size() > 1 && prog->procs.front()->body.empty() && prog->procs.front()->frame_size == 0)
        prog->procs.erase(prog->procs.begin());
    return prog;
}

}  // namespace vk::lang
