// Variables: assignments, LOCAL, STATIC, PRIVATE, PUBLIC, PARAMETERS,
// DECLARE, MEMVAR, FIELD, STORE, RELEASE, CLEAR MEMORY, SAVE, RESTORE and
// DISPLAY / LIST MEMORY.
#include <functional>

#include "lang/clauses.h"
#include "lang/commands.h"
#include "formats/dospath.h"
#include "core/errors.h"
#include "expr/expr_tree.h"
#include "runtime/functions.h"
#include "tables/ops/memory_list.h"
#include "tables/xbase_data.h"

namespace vk::lang {

namespace {

// A new array of the dimensions given: a[3, 2] is 3 arrays of 2.
Value dimensioned(Runtime& rt, const std::vector<Expression>& dims) {
    std::vector<int> sizes;
    for (const Expression& e : dims) sizes.push_back(whole_int(e.eval(rt).num()));
    return dimensioned_array(rt, sizes);
}

// One declared name: "name", "name := value", "name[3, 2]".
struct Declared {
    std::string name;
    std::size_t offset = 0;  // of the name on the line
    std::vector<Expression> dims;
    Expression init;
    bool macro = false;  // &name: the variable named by name's text
};

// The names of a declaration statement; `declared`, when given, is told of
// each as soon as its value is parsed, before the next name's.
std::vector<Declared> declarations(Parse& p, bool allow_init, SymbolKind kind,
                                   const std::function<void(const Declared&)>& declared = nullptr) {
    std::vector<Declared> out;
    const std::string_view item = p.clause_name();  // the command's: each name is one
    do {
        p.clause_name(item);
        Declared d;
        d.macro = p.symbol("&");
        d.name = p.name();
        if (d.name.empty()) break;
        d.offset = p.name_offset();
        if (p.symbol("[")) {
            p.clause_name("[");
            d.dims = p.expression_list();
            if (!p.symbol("]")) p.error("expected ']'");
            while (p.symbol("[")) {  // a[3][2]
                for (Expression& e : p.expression_list()) d.dims.push_back(std::move(e));
                if (!p.symbol("]")) p.error("expected ']'");
            }
        }
        if (p.symbol(":=") || (allow_init && p.symbol("="))) {
            if (!allow_init) p.error("a value cannot be given here");
            p.clause_name(":=");
            d.init = p.expression();
        }
        if (declared) declared(d);
        if (!d.macro) p.note_declaration(kind, d.name, d.offset);
        out.push_back(std::move(d));
    } while (!p.failed() && p.symbol(","));
    expect_end(p);
    return out;
}

// The names written between two offsets of the line (PARAMETERS a, b).
void note_declared_words(Parse& p, SymbolKind kind, std::size_t from, std::size_t to) {
    std::string_view t = p.line().text;
    syntax::Lexer lx(t.substr(0, to));
    lx.seek(from, false);
    for (syntax::Token w = lx.next(); w.kind != syntax::Tok::End; w = lx.next())
        if (w.kind == syntax::Tok::Word) p.note_declaration(kind, std::string(w.text(t)), w.begin);
}

Value initial(Runtime& rt, const Declared& d, Value none) {
    if (!d.dims.empty()) return dimensioned(rt, d.dims);
    if (d.init.ok()) return d.init.eval(rt);
    return none;
}

std::string declared_name(Runtime& rt, const Declared& d, const NameScope* scope) {
    if (!d.macro) return d.name;
    return Expression::parse(d.name, scope).eval(rt).text();
}

// ALL [LIKE skeleton | EXCEPT skeleton] after RELEASE, PRIVATE and SAVE
// TO: which names it takes, matched without regard to case.
struct NameFilter {
    std::string skeleton = "*";
    bool except = false;
    bool takes(const std::string& key) const { return dos::wildcard_match(skeleton, key) != except; }
};

NameFilter name_filter(Parse& p) {
    NameFilter f;
    if (p.word("LIKE") || (p.word("EXCEPT") && (f.except = true))) {
        std::string_view rest = p.rest();
        std::string_view word = rest.substr(0, rest.find(' '));
        f.skeleton = upper(word);
        p.set_cursor(p.line().text.size() - rest.size() + word.size());
        if (f.skeleton.empty()) p.error("expected a skeleton");
    }
    expect_end(p);
    return f;
}

// Whether the statement goes on with ALL as a keyword (ALL alone, or ALL
// LIKE / ALL EXCEPT), not as a variable named ALL.
bool takes_all(Parse& p) {
    std::size_t at = p.cursor();
    if (!p.word("ALL")) return false;
    if (p.at_end()) return true;
    std::size_t after = p.cursor();
    if (p.word("LIKE") || p.word("EXCEPT")) {
        p.set_cursor(after);
        return true;
    }
    p.set_cursor(at);
    return false;
}

StatementPtr parse_local(Parse& p) {
    // Each name is declared once its own value is parsed: "LOCAL x := x"
    // reads the outer x, "LOCAL a := 1, b := a + 1" the new a.
    std::vector<int> slot_of;
    std::vector<Declared> ds = declarations(p, true, SymbolKind::Local, [&](const Declared& d) { slot_of.push_back(p.declare_local(d.name)); });
    std::vector<std::pair<int, Declared>> slots;
    for (std::size_t i = 0; i < ds.size(); ++i) slots.emplace_back(slot_of[i], std::move(ds[i]));
    return simple([slots = std::move(slots)](Exec& ex) {
        Runtime& rt = ex.rt();
        for (auto& [slot, d] : slots) {
            Value v = initial(rt, d, Value());  // may move the LOCALs to the heap (a code block)
            rt.locals().slots[slot] = std::move(v);
        }
        return Flow::Next;
    });
}

// STATIC: set once, when the file is loaded; the statement itself does nothing then.
StatementPtr parse_static(Parse& p) {
    for (Declared& d : declarations(p, true, SymbolKind::Static)) {
        if (!d.dims.empty()) {
            // STATIC a[3]: an array of that size from the start.
            std::string dims;
            for (auto& e : d.dims) dims += (dims.empty() ? "" : ", ") + e.text();
            d.init = Expression::parse("ARRAY(" + dims + ")");
        }
        p.declare_static(d.name, std::move(d.init));
    }
    return simple([](Exec&) { return Flow::Next; });
}

template <bool Public>
StatementPtr parse_memvar_declaration(Parse& p) {
    std::vector<Declared> ds = declarations(p, true, Public ? SymbolKind::Public : SymbolKind::Private);
    const NameScope* scope = p.scope();
    return simple([ds = std::move(ds), scope](Exec& ex) {
        Runtime& rt = ex.rt();
        for (const Declared& d : ds) {
            std::string name = declared_name(rt, d, scope);
            if (Public) {
                rt.vars().declare_public(name);
                if (!d.dims.empty() || d.init.ok()) rt.vars().assign(name, initial(rt, d, Value(false)));
            } else {
                rt.vars().declare_private(name, initial(rt, d, Value()));
            }
        }
        return Flow::Next;
    });
}

// PRIVATE ALL [LIKE | EXCEPT skeleton]: every variable visible now whose
// name it takes becomes a new private here (NIL), hiding the outer one, as
// PRIVATE name does.
StatementPtr parse_private(Parse& p) {
    if (!takes_all(p)) return parse_memvar_declaration<false>(p);
    NameFilter f = name_filter(p);
    return simple([f](Exec& ex) {
        Memvars& vars = ex.rt().vars();
        for (const std::string& name : vars.visible_names())
            if (f.takes(name)) vars.declare_private(name, Value());
        return Flow::Next;
    });
}

StatementPtr parse_parameters(Parse& p) {
    std::size_t from = p.cursor();
    std::vector<std::string> names = field_names(p);
    note_declared_words(p, SymbolKind::Parameters, from, p.cursor());
    expect_end(p);
    p.note_parameters();
    // A parameter is the procedure's variable, also where a field has its name.
    for (const std::string& n : names) p.declare_name(n, NameSlot::Declared::Memvar, false);
    return simple([names = std::move(names)](Exec& ex) {
        Runtime& rt = ex.rt();
        for (std::size_t i = 0; i < names.size(); ++i) {
            bool passed = ex.args && i < ex.args->size();
            rt.vars().declare_private(names[i], passed ? (*ex.args)[i] : Value());
            if (!ex.parameters) ex.parameters = std::make_unique<std::vector<std::string>>();
            ex.parameters->push_back(names[i]);
        }
        return Flow::Next;
    });
}

// MEMVAR and FIELD say what a name is in the lines that follow: the
// memory variable, or the field, wherever both have the name.
template <NameSlot::Declared What, SymbolKind Kind>
StatementPtr parse_name_list(Parse& p) {
    std::vector<std::pair<std::string, std::size_t>> names;
    do {
        std::string n = p.name();
        if (n.empty()) break;
        names.emplace_back(n, p.name_offset());
    } while (p.symbol(","));
    std::string alias;
    if (p.word("IN")) alias = p.name();
    expect_end(p);
    for (auto& [n, at] : names) {
        p.declare_name(n, What, true, alias);
        p.note_declaration(Kind, n, at, alias);
    }
    return simple([](Exec&) { return Flow::Next; });
}

StatementPtr parse_store(Parse& p) {
    Expression value = p.expression();
    if (!p.word("TO")) {
        p.error("expected TO");
        return nullptr;
    }
    std::vector<Expression> targets;
    do {
        targets.push_back(p.target());
    } while (!p.failed() && p.symbol(","));
    expect_end(p);
    return simple([value = std::move(value), targets = std::move(targets)](Exec& ex) {
        Value v = value.eval(ex.rt());
        for (const Expression& t : targets) t.assign(ex.rt(), v);
        return Flow::Next;
    });
}

// RELEASE a, b | RELEASE ALL [LIKE skeleton | EXCEPT skeleton]
StatementPtr parse_release(Parse& p) {
    if (takes_all(p)) {
        NameFilter f = name_filter(p);
        return simple([f](Exec& ex) {
            ex.rt().vars().release_privates([&](const std::string& key) { return f.takes(key); });
            return Flow::Next;
        });
    }
    std::vector<std::string> names = field_names(p);
    expect_end(p);
    return simple([names = std::move(names)](Exec& ex) {
        for (const std::string& n : names) ex.rt().vars().release(n);
        return Flow::Next;
    });
}

StatementPtr parse_clear_memory(Parse& p) {
    expect_end(p);
    return simple([](Exec& ex) {
        ex.rt().vars().clear_all();
        return Flow::Next;
    });
}

StatementPtr parse_save_to(Parse& p) {
    Expression file = p.name_expression();
    NameFilter f = p.word("ALL") ? name_filter(p) : (expect_end(p), NameFilter{});
    return simple([file = std::move(file), f](Exec& ex) {
        SAVE_TO(file.eval(ex.rt()).text(), f.skeleton, f.except);
        return Flow::Next;
    });
}

StatementPtr parse_restore_from(Parse& p) {
    Expression file = p.name_expression();
    bool additive = p.word("ADDITIVE");
    expect_end(p);
    return simple([file = std::move(file), additive](Exec& ex) {
        // Without ADDITIVE the file's variables take the place of all there were.
        if (!additive) ex.rt().vars().clear_all();
        RESTORE_FROM(file.eval(ex.rt()).text());
        return Flow::Next;
    });
}

// LIST | DISPLAY MEMORY [TO PRINTER | TO FILE f]: DISPLAY pauses every
// screenful on the screen.
template <bool Display>
StatementPtr parse_list_memory(Parse& p) {
    ListingTarget to;
    if (p.word("TO")) to.take(p);
    expect_end(p);
    return simple([to = std::move(to)](Exec& ex) {
        ListingSink out(ex.rt(), to, Display);
        out.run([&](const LineSink& sink) { list_memory(ex.rt(), sink); });
        return Flow::Next;
    });
}

// A line that is an expression: an assignment, a call.
struct ExpressionStatement : Statement {
    Expression e;
    // `local := value` of numbers from LOCALs and literals, written here.
    expr::QuickAssignment quick;
    Flow run(Exec& ex) const override {
        Runtime& rt = ex.rt();
        if (!quick.value || !expr::assign_quick(rt.locals(), quick.slot, *quick.value)) run_general(rt);
        return Flow::Next;
    }

private:
    // Out of line, so that the quick assignment above saves no registers.
    [[gnu::noinline]] void run_general(Runtime& rt) const { expr::run_inline(e, rt); }
};

}  // namespace

StatementPtr make_expression_statement(Parse& p) {
    Expression e = p.statement_expression();
    if (!e.ok()) return nullptr;
    expect_end(p);
    auto s = std::make_unique<ExpressionStatement>();
    s->e = std::move(e);
    s->quick = expr::quick_assignment(s->e.root());
    return s;
}

void register_variable_statements(CommandTable& t) {
    t.add("LOCAL", parse_local);
    t.add("STATIC", parse_static);
    t.add("PRIVATE", parse_private);
    t.add("DECLARE", parse_memvar_declaration<false>);
    t.add("PUBLIC", parse_memvar_declaration<true>);
    t.add("PARAMETERS", parse_parameters);
    t.add("MEMVAR", parse_name_list<NameSlot::Declared::Memvar, SymbolKind::Memvar>);
    t.add("FIELD", parse_name_list<NameSlot::Declared::Field, SymbolKind::Field>);
    t.add("STORE", parse_store);
    t.add("RELEASE", parse_release);
    t.add("CLEAR MEMORY", parse_clear_memory);
    t.add("SAVE TO", parse_save_to);
    t.add("RESTORE FROM", parse_restore_from);
    t.add("LIST MEMORY", parse_list_memory<false>);
    t.add("DISPLAY MEMORY", parse_list_memory<true>);
}

}  // namespace vk::lang
