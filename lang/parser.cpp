// The file parser: procedures, the dispatch of each line to its statement
// parser, blocks of nested statements, and the cursor the parsers use.
#include <cctype>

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

}  // namespace

// ------------------------------------------------------------ the table

void CommandTable::add(std::string_view keywords, StatementMaker make) {
    std::string k = upper(keywords);
    std::size_t space = k.find(' ');
    Entry e{k.substr(0, space), space == std::string::npos ? "" : k.substr(space + 1), std::move(make)};
    entries_.push_back(std::move(e));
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

const StatementMaker* CommandTable::match(Parse& p) const {
    std::size_t start = p.cursor();
    std::string_view rest = p.rest();
    // "?", "??", "@", "!": the longest that fits.
    const Entry* best = nullptr;
    for (const Entry& e : entries_)
        if (symbolic(e.first) && rest.substr(0, e.first.size()) == e.first &&
            (!best || e.first.size() > best->first.size()))
            best = &e;
    if (best) {
        p.set_cursor(start + (rest.data() - p.rest().data()) + best->first.size());
        return &best->make;
    }
    // Two words first ("DO WHILE" before "DO"), then one.
    for (int words = 2; words >= 1; --words) {
        for (const Entry& e : entries_) {
            if (symbolic(e.first) || (words == 2) == e.second.empty()) continue;
            p.set_cursor(start);
            if (!p.word(e.first)) continue;
            if (words == 2 && !p.word(e.second)) continue;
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

    Impl(const std::vector<LogicalLine>& l, Program& p) : lines(l), prog(p), file_scope(p.new_scope(nullptr)) {}

    void error(const LogicalLine& line, std::size_t offset, std::string message) {
        auto [l, c] = line.place(offset);
        prog.errors.push_back({*line.file, l, c, false, std::move(message)});
    }

    // "PROCEDURE name", "FUNCTION name(a, b)", "STAT FUNC ...": the start
    // of a procedure, with the cursor before its name.
    static bool header(const LogicalLine& line, std::size_t& pos, bool& function) {
        syntax::RoutineHeader h;
        if (!syntax::routine_header(line.text, h)) return false;
        function = h.function;
        pos = h.name_begin;
        return true;
    }

    void start_procedure(const LogicalLine& line, std::size_t pos, bool function) {
        Parse p(*this, line, pos);
        std::string name = p.name();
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
                    ++def->declared_params;
                } while (p.symbol(","));
                if (!p.symbol(")")) p.error("expected ')'");
            }
        }
        if (!p.at_end() && !p.failed()) p.error("unexpected text after the procedure's name");
        for (auto& existing : prog.procs)
            if (existing->name == def->name && !existing->implicit)
                error(line, 0, "procedure " + def->name + " is defined twice in this file");
        proc = def.get();
        prog.procs.push_back(std::move(def));
        in_main = false;
    }

    StatementPtr statement(const LogicalLine& line);

    void finish_procedure() {
        if (proc && proc_scope) proc->frame_size = proc_scope->locals();
    }
};

void Parse::skip_rest() { pos_ = line_->text.size(); }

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
    std::size_t i = skip_blanks(t, pos_), end;
    std::string w = word_at(t, i, &end);
    if (!keyword_matches(w, upper(keyword))) return false;
    pos_ = end;
    return true;
}

bool Parse::symbol(std::string_view s) {
    std::string_view t = line_->text;
    std::size_t i = skip_blanks(t, pos_);
    if (t.substr(i, s.size()) != s) return false;
    pos_ = i + s.size();
    return true;
}

std::string Parse::name() {
    std::string_view t = line_->text;
    syntax::Lexer lx(t);
    lx.seek(pos_, false);
    syntax::Token w = lx.next();
    if (w.kind != syntax::Tok::Word) {
        error("expected a name");
        return "";
    }
    pos_ = w.end;
    return std::string(w.text(t));
}

void Parse::note_expression(const Expression& e, std::size_t start) {
    for (const CallSite& c : e.calls()) note_call(c.name, start + c.offset);
}

Expression Parse::expression() {
    std::string_view t = line_->text;
    std::size_t start = skip_blanks(t, pos_);
    Expression e = Expression::parse_prefix(t.substr(start), scope());
    if (!e.ok()) {
        error_at(start + e.error_offset(), e.error());
        pos_ = t.size();
        return e;
    }
    note_expression(e, start);
    pos_ = start + e.used();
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
        return e;
    }
    std::size_t j = i;
    while (j < t.size() && t[j] != ' ' && t[j] != '\t' && t[j] != ',') ++j;
    if (j == i) {
        error("expected a name");
        return Expression();
    }
    pos_ = j;
    return Expression::parse("\"" + std::string(t.substr(i, j - i)) + "\"");
}

void Parse::error(std::string message) { error_at(skip_blanks(line_->text, pos_), std::move(message)); }

void Parse::error_at(std::size_t offset, std::string message) {
    if (failed_) return;  // one error a statement: the rest would follow from it
    failed_ = true;
    impl_.error(*line_, offset, std::move(message));
}

const NameScope* Parse::scope() const { return impl_.proc_scope; }

int Parse::declare_local(const std::string& name) { return impl_.proc_scope->add_local(name); }

void Parse::declare_name(const std::string& name, NameSlot::Declared what, bool file_wide) {
    ProcScope& s = file_wide && impl_.in_main ? impl_.file_scope : *impl_.proc_scope;
    s.declare(name, what);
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

void Parse::note_call(const std::string& name, std::size_t offset) {
    auto [l, c] = line_->place(offset);
    impl_.prog.calls.push_back({upper(name), Diagnostic{*line_->file, l, c, true, ""}});
}

void Parse::note_external(const std::string& name) { impl_.prog.externals.push_back(upper(name)); }

std::vector<std::string> Parse::raw_lines() {
    std::vector<std::string> out;
    while (impl_.next < impl_.lines.size() && impl_.lines[impl_.next].raw) out.push_back(impl_.lines[impl_.next++].text);
    return out;
}

Body Parse::body_until(std::initializer_list<std::string_view> ends, std::string& end, std::string_view opener) {
    Body body;
    const LogicalLine& start = *line_;
    while (impl_.next < impl_.lines.size()) {
        const LogicalLine& l = impl_.lines[impl_.next];
        std::size_t pos;
        bool function;
        if (!l.raw && Impl::header(l, pos, function)) break;
        if (!l.raw) {
            std::size_t after;
            std::string w = word_at(l.text, 0, &after);
            // A whole word first: ELSE is not short for ELSEIF.
            const std::string_view* found = nullptr;
            for (const std::string_view& e : ends)
                if (w == e) found = &e;
            for (const std::string_view& e : ends)
                if (!found && keyword_matches(w, e)) found = &e;
            if (found) {
                ++impl_.next;
                end = std::string(*found);
                line_ = &l;
                pos_ = after;
                return body;
            }
        }
        ++impl_.next;
        if (StatementPtr s = impl_.statement(l)) body.push_back(std::move(s));
    }
    end.clear();
    impl_.error(start, 0, std::string(opener) + " without " + std::string(*ends.begin()));
    failed_ = true;
    return body;
}

StatementPtr Parse::Impl::statement(const LogicalLine& line) {
    Parse p(*this, line, 0);
    if (line.raw) {
        p.error("text outside TEXT ... ENDTEXT");
        return nullptr;
    }
    std::size_t after;
    std::string w = word_at(line.text, 0, &after);
    // An assignment or a call stands as an expression; so does a keyword
    // followed by an operator ("store := 1" is not STORE).
    bool expression_statement = false;
    if (!w.empty()) {
        std::size_t i = skip_blanks(line.text, after);
        std::string_view rest = std::string_view(line.text).substr(i);
        auto starts = [&](std::string_view s) { return rest.substr(0, s.size()) == s; };
        bool assigning = (starts("=") && !starts("==")) || starts(":=") || starts("+=") || starts("-=") ||
                         starts("*=") || starts("/=") || starts("%=") || starts("^=") || starts("++") ||
                         starts("--") || starts("->") || starts("[");
        expression_statement = assigning || (starts("(") && !commands().is_keyword(w));
    } else {
        std::string_view t = line.text;
        expression_statement = t.substr(0, 2) == "++" || t.substr(0, 2) == "--" || t[0] == '&' || t[0] == '(';
    }
    StatementPtr s;
    if (!expression_statement) {
        if (const StatementMaker* make = commands().match(p)) {
            s = (*make)(p);
        } else if (const char* opener = opener_of(w)) {
            p.error(w + " without " + opener);
            return nullptr;
        } else if (!w.empty() && (!commands().is_keyword(w) || line.text[after] == '(')) {
            // SET(1, .T.): a keyword no statement takes, called as a function.
            expression_statement = true;
        } else {
            p.error("unknown command " + w);
            return nullptr;
        }
    }
    if (expression_statement) s = make_expression_statement(p);
    if (s) s->line = line.line;
    return s;
}

std::shared_ptr<Program> parse_program(std::string_view text, const std::string& path, const IncludeReader& include) {
    auto prog = std::make_shared<Program>();
    prog->path = path;
    Source src = read_source(text, path, include);
    prog->errors = std::move(src.errors);
    Parse::Impl impl(src.lines, *prog);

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
        bool function;
        if (!l.raw && Parse::Impl::header(l, pos, function)) {
            impl.finish_procedure();
            impl.start_procedure(l, pos, function);
            continue;
        }
        if (StatementPtr s = impl.statement(l)) impl.proc->body.push_back(std::move(s));
    }
    impl.finish_procedure();
    // A file of procedures alone: the first one is the main procedure.
    if (prog->procs.size() > 1 && prog->procs.front()->body.empty() && prog->procs.front()->frame_size == 0)
        prog->procs.erase(prog->procs.begin());
    return prog;
}

}  // namespace vk::lang
