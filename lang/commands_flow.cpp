// Control flow: IF, DO WHILE, FOR, DO CASE, BEGIN SEQUENCE, EXIT, LOOP,
// RETURN, DO, QUIT and CANCEL.
#include "lang/commands.h"
#include "core/errors.h"
#include "expr/expr_tree.h"
#include "expr/node_kinds.h"
#include "formats/numtext.h"

namespace vk::lang {

namespace {

// A condition's value; anything but a logical is a type mismatch the
// handler may replace (out of line: the common case stays small).
[[gnu::noinline]] bool condition_of(Exec& ex, Value v, const char* what) {
    while (!v.is_logical())
        v = raise_error(ex.rt(), RunError{kExprError, "type mismatch", std::string(what) + " _1", {v}});
    return v.logical();
}

inline bool condition(Exec& ex, const Expression& e, const char* what) {
    Value v;
    int t = expr::truth_inline(e, ex.rt(), v);
    return t >= 0 ? t : condition_of(ex, std::move(v), what);
}

// The same with the condition's quick form, when it has one (see
// quick_condition): compared straight from the LOCALs' slots.
inline bool condition(Exec& ex, const Expression& e, const expr::Node* quick, const char* what) {
    if (quick) {
        if (int t = quick->quick_truth(ex.rt().locals()); t >= 0) return t;
    }
    return condition(ex, e, what);
}

struct If : Statement {
    std::vector<std::pair<Expression, Body>> branches;  // IF and ELSEIFs
    Body otherwise;
    Flow run(Exec& ex) const override {
        for (auto& [cond, body] : branches) {
            ex.rt().set_line(line);
            if (condition(ex, cond, "IF")) return run_body(ex, body);
        }
        return run_body(ex, otherwise);
    }
    void for_each_body(const std::function<void(const Body&)>& f) const override {
        for (auto& b : branches) f(b.second);
        f(otherwise);
    }
};

// IF without ELSEIF or ELSE, the commonest form, runs without a list of branches.
struct IfThen : Statement {
    Expression cond;
    const expr::Node* quick = nullptr;  // cond's quick form
    Body body;
    Flow run(Exec& ex) const override {
        // The line is this statement's already: run_body set it.
        if (condition(ex, cond, quick, "IF")) return run_body(ex, body);
        return Flow::Next;
    }
    void for_each_body(const std::function<void(const Body&)>& f) const override { f(body); }
};

StatementPtr parse_if(Parse& p) {
    auto s = std::make_unique<If>();
    Expression cond = p.expression();
    expect_end(p);
    for (;;) {
        std::string end;
        Body body = p.body_until({"ENDIF", "ELSEIF", "ELSE", "END"}, end, "IF");
        s->branches.emplace_back(std::move(cond), std::move(body));
        if (end == "ELSEIF") {
            cond = p.expression();
            expect_end(p);
            continue;
        }
        if (end == "ELSE") {
            expect_end(p);
            s->otherwise = p.body_until({"ENDIF", "END"}, end, "IF");
        }
        break;
    }
    if (s->branches.size() == 1 && s->otherwise.empty()) {
        auto only = std::make_unique<IfThen>();
        only->cond = std::move(s->branches.front().first);
        only->quick = expr::quick_condition(only->cond.root());
        only->body = std::move(s->branches.front().second);
        return only;
    }
    return s;
}

struct While : Statement {
    Expression cond;
    const expr::Node* quick = nullptr;  // cond's quick form
    Body body;
    Flow run(Exec& ex) const override {
        for (;;) {
            ex.rt().set_line(line);
            // A body runs the cancel check; an empty one would loop deaf to Alt-C.
            if (body.empty()) ex.in.check_cancel();
            if (!condition(ex, cond, quick, "DO WHILE")) return Flow::Next;
            Flow f = run_body(ex, body);
            if (f == Flow::Exit) return Flow::Next;
            if (f == Flow::Return) return f;
        }
    }
    void for_each_body(const std::function<void(const Body&)>& f) const override { f(body); }
};

StatementPtr parse_while(Parse& p) {
    auto s = std::make_unique<While>();
    s->cond = p.expression();
    s->quick = expr::quick_condition(s->cond.root());
    expect_end(p);
    std::string end;
    s->body = p.body_until({"ENDDO", "ENDWHILE", "END"}, end, "DO WHILE");
    return s;
}

// An operand of FOR as a number, with no Value made for it; false for
// any other value, which is left in `other`.
bool number_of(const Expression& e, Runtime& rt, expr::Num& n, Value& other) {
    const expr::Node* root = e.root();
    if (!root) {
        other = e.eval(rt);
        return false;
    }
    expr::Ctx cx{rt, false};
    const Value* out;
    if (root->number(cx, n, other, out)) return true;
    if (out != &other) other = *out;
    return false;
}

// FOR v := start TO limit [STEP n]: the limit and step are evaluated once
// each time round, as the language does; a negative step counts down.
struct For : Statement {
    Expression var, start, limit, step;
    Body body;
    // The variable when it is a LOCAL of the procedure's own frame: its
    // slot is reached without a call.
    const expr::LocalVar* local = nullptr;
    // Counted to a numeric literal by one (or by a literal): the bounds
    // are these numbers, and nothing is evaluated for them.
    bool fixed = false;
    expr::Num fixed_limit{0, -1}, fixed_step{1, -1};

    Flow run(Exec& ex) const override {
        Runtime& rt = ex.rt();
        var.assign(rt, start.eval(rt));
        if (!fixed) return turns(ex);
        return local ? fixed_turns<true>(ex) : fixed_turns<false>(ex);
    }

    // Takes the bounds as fixed numbers when they are literals.
    void fix_bounds() {
        auto literal = [](const Expression& e, expr::Num& n) {
            const auto* l = dynamic_cast<const expr::Literal*>(e.root());
            if (!l || !l->v.is_number()) return false;
            n = {l->v.num(), l->v.decimals()};
            return true;
        };
        fixed = literal(limit, fixed_limit) && (!step.ok() || literal(step, fixed_step));
    }

    void for_each_body(const std::function<void(const Body&)>& f) const override { f(body); }

private:
    // The turns from here on, the bounds evaluated each time.
    Flow turns(Exec& ex) const {
        Runtime& rt = ex.rt();
        for (;;) {
            rt.set_line(line);
            if (body.empty()) ex.in.check_cancel();  // as DO WHILE's
            expr::Num to, by;
            const double at = evaluated(rt, to, by);
            if (by.x >= 0 ? at > to.x : at < to.x) return Flow::Next;
            Flow f = run_body(ex, body);
            if (f == Flow::Exit) return Flow::Next;
            if (f == Flow::Return) return f;
            rt.set_line(line);
            // The variable moves on in place when it can be reached so.
            if (Value* now = local ? local->slot_of(rt) : var.place(rt); now && now->is_number()) {
                advance(*now, by);
            } else {
                step_on(rt, by);
            }
        }
    }
    // The same for fixed bounds while the counter holds a number; once it
    // holds another value the turns go on the general way, which asks the
    // handler.
    template <bool Local>
    Flow fixed_turns(Exec& ex) const {
        Runtime& rt = ex.rt();
        const bool up = fixed_step.x >= 0;
        for (;;) {
            rt.set_line(line);
            if (body.empty()) ex.in.check_cancel();
            const Value* v = fixed_counter<Local>(rt);
            if (!v) return turns(ex);
            if (up ? v->num() > fixed_limit.x : v->num() < fixed_limit.x) return Flow::Next;
            Flow f = run_body(ex, body);
            if (f == Flow::Exit) return Flow::Next;
            if (f == Flow::Return) return f;
            // A number moved on raises nothing: the line is set where the
            // general way takes over.
            Value* now = fixed_counter<Local>(rt);
            if (!now) return turns_after(ex, fixed_step);
            advance(*now, fixed_step);
        }
    }
    // The counter was given another value than a number in the body: it
    // moves on the general way, and the turns go on so.
    [[gnu::noinline]] Flow turns_after(Exec& ex, expr::Num by) const {
        Runtime& rt = ex.rt();
        rt.set_line(line);
        step_on(rt, by);
        return turns(ex);
    }
    // Moves a counter that has no place on by the step. One the body made
    // something else than a number stays as it is: the next turn's test
    // raises the type mismatch, rather than counting on from zero.
    void step_on(Runtime& rt, expr::Num by) const {
        Value cur = var.eval(rt);
        if (!cur.is_number()) return;
        advance(cur, by);
        var.assign(rt, std::move(cur));
    }
    // A number counter moved on by the step, keeping the more decimals of the two.
    static void advance(Value& counter, expr::Num by) {
        counter.set_number(counter.num() + by.x, std::max(counter.decimals(), by.dec));
    }

    // The counter in place while it holds a number; null otherwise, and
    // for a counter that has no place (a field).
    template <bool Local>
    Value* fixed_counter(Runtime& rt) const {
        if constexpr (!Local) {
            Value* v = var.place(rt);
            return v && v->is_number() ? v : nullptr;
        } else {
            const LocalsView& l = rt.locals();
            const auto i = static_cast<std::size_t>(local->index);
            return i < l.size && l.slots[i].is_number() ? l.slots + i : nullptr;
        }
    }
    // This turn's limit and step evaluated, and the variable's number.
    [[gnu::noinline]] double evaluated(Runtime& rt, expr::Num& to, expr::Num& by) const {
        by = {1, -1};
        Value limit_value, step_value;
        const bool to_number = number_of(limit, rt, to, limit_value);
        const bool by_number = !step.ok() || number_of(step, rt, by, step_value);
        Value copy;
        Value* v = counter(rt, copy);
        if (!to_number || !by_number || !v->is_number()) {
            if (to_number) limit_value = Value::number(to.x, to.dec);
            if (by_number) step_value = Value::number(by.x, by.dec);
            v = until_numbers(rt, to, by, limit_value, step_value, copy);
        }
        return v->num();
    }
    // The variable in place, or its value in `copy` where it has no place.
    Value* counter(Runtime& rt, Value& copy) const {
        if (local) return local->slot_of(rt);
        if (Value* v = var.place(rt)) return v;
        copy = var.eval(rt);
        return &copy;
    }
    // The variable, limit or step was no number: the handler is asked
    // until the variable and the limit are numbers; a step that is none
    // counts as 1.
    Value* until_numbers(Runtime& rt, expr::Num& to, expr::Num& by, Value& to_value, Value& step_value,
                         Value& copy) const {
        Value* v = counter(rt, copy);
        while (!v->is_number() || !to_value.is_number() || !step_value.is_number()) {
            Value again = raise_error(rt, RunError{kExprError, "type mismatch", "FOR _1 TO _2", {*v, to_value}});
            if (again.is_number()) var.assign(rt, again);
            v = counter(rt, copy);
            to_value = limit.eval(rt);
            if (!step_value.is_number()) step_value = Value(1);
        }
        to = {to_value.num(), to_value.decimals()};
        by = {step_value.num(), step_value.decimals()};
        return v;
    }
};

StatementPtr parse_for(Parse& p) {
    auto s = std::make_unique<For>();
    std::size_t at = p.cursor();
    std::string name = p.name();
    if (name.empty()) return nullptr;
    p.set_cursor(at);
    // "FOR i := 1" and "FOR i = 1" both assign.
    s->var = Expression::parse(name, p.scope());
    if (auto* l = dynamic_cast<const expr::LocalVar*>(s->var.root()); l && l->depth == 0) s->local = l;
    p.name();
    if (!p.symbol(":=") && !p.symbol("=")) {
        p.error("expected ':=' or '=' after the FOR variable");
        return nullptr;
    }
    p.clause_name(":=");
    s->start = p.expression();
    if (!p.word("TO")) {
        p.error("expected TO");
        return nullptr;
    }
    s->limit = p.expression();
    if (p.word("STEP")) s->step = p.expression();
    s->fix_bounds();
    expect_end(p);
    std::string end;
    s->body = p.body_until({"NEXT", "ENDFOR", "END"}, end, "FOR");
    if (!end.empty() && !p.at_end()) p.name();  // NEXT i
    expect_end(p);
    return s;
}

struct Case : Statement {
    std::vector<std::pair<Expression, Body>> cases;
    Body otherwise;
    std::vector<int> lines;
    Flow run(Exec& ex) const override {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            ex.rt().set_line(lines[i]);
            if (condition(ex, cases[i].first, "CASE")) return run_body(ex, cases[i].second);
        }
        return run_body(ex, otherwise);
    }
    void for_each_body(const std::function<void(const Body&)>& f) const override {
        for (auto& c : cases) f(c.second);
        f(otherwise);
    }
};

StatementPtr parse_case(Parse& p) {
    auto s = std::make_unique<Case>();
    expect_end(p);
    std::string end;
    // Statements between DO CASE and the first CASE are never run; the language allows only comments there.
    Body before = p.body_until({"CASE", "OTHERWISE", "ENDCASE", "END"}, end, "DO CASE");
    if (!before.empty()) p.error_at(0, "statements before the first CASE");
    while (end == "CASE") {
        int line = p.line_number();
        Expression cond = p.expression();
        expect_end(p);
        Body body = p.body_until({"CASE", "OTHERWISE", "ENDCASE", "END"}, end, "DO CASE");
        s->cases.emplace_back(std::move(cond), std::move(body));
        s->lines.push_back(line);
    }
    if (end == "OTHERWISE") {
        expect_end(p);
        s->otherwise = p.body_until({"ENDCASE", "END"}, end, "DO CASE");
    }
    return s;
}

// BEGIN SEQUENCE ... [RECOVER [USING v]] ... END: BREAK anywhere inside,
// also in procedures called from it, continues at RECOVER (or after END).
struct Sequence : Statement {
    Body body, recover;
    Expression using_var;
    Flow run(Exec& ex) const override {
        Runtime& rt = ex.rt();
        Value broke;
        try {
            return run_body(ex, body);
        } catch (BreakSignal& b) {
            // The procedures BREAK left have put back their frames as they went.
            broke = std::move(b.value);
        }
        if (using_var.ok()) using_var.assign(rt, std::move(broke));
        return run_body(ex, recover);
    }
    void for_each_body(const std::function<void(const Body&)>& f) const override {
        f(body);
        f(recover);
    }
};

StatementPtr parse_sequence(Parse& p) {
    auto s = std::make_unique<Sequence>();
    expect_end(p);
    std::string end;
    s->body = p.body_until({"RECOVER", "ENDSEQUENCE", "END"}, end, "BEGIN SEQUENCE");
    if (end == "RECOVER") {
        if (p.word("USING")) s->using_var = p.target();
        expect_end(p);
        s->recover = p.body_until({"ENDSEQUENCE", "END"}, end, "BEGIN SEQUENCE");
    }
    if (end == "END") p.word("SEQUENCE");
    expect_end(p);
    return s;
}

StatementPtr parse_break(Parse& p) {
    Expression value;
    if (!p.at_end()) value = p.expression();
    expect_end(p);
    return simple([value = std::move(value)](Exec& ex) -> Flow {
        throw BreakSignal{value.ok() ? value.eval(ex.rt()) : Value()};
    });
}

// RETURN value: the value goes straight where the caller wants it.
struct ReturnValue : Statement {
    Expression value;
    long local = -1;  // the slot of a LOCAL that is the whole value
    Flow run(Exec& ex) const override {
        Runtime& rt = ex.rt();
        if (const LocalsView& l = rt.locals(); local >= 0 && static_cast<std::size_t>(local) < l.size)
            ex.result = l.slots[local];
        else
            expr::eval_into_inline(value, rt, ex.result);
        return Flow::Return;
    }
};

StatementPtr parse_return(Parse& p) {
    if (p.at_end()) return simple([](Exec&) { return Flow::Return; });
    auto s = std::make_unique<ReturnValue>();
    s->value = p.expression();
    s->local = expr::local_slot(s->value.root());
    expect_end(p);
    return s;
}

StatementPtr parse_exit(Parse& p) {
    expect_end(p);
    return simple([](Exec&) { return Flow::Exit; });
}

StatementPtr parse_loop(Parse& p) {
    expect_end(p);
    return simple([](Exec&) { return Flow::Loop; });
}

// DO name [WITH args]: variables are passed by reference, other
// expressions (and names in parentheses) by value. A name that is a field
// when the call is made passes the field's value: what the procedure does
// with its parameter never reaches the table.
struct Do : Statement {
    Expression name;  // the procedure's name as text
    std::vector<Expression> args;
    Flow run(Exec& ex) const override {
        Runtime& rt = ex.rt();
        Args values;
        values.reserve(args.size());
        std::vector<bool> by_ref(args.size(), false);
        for (std::size_t i = 0; i < args.size(); ++i) {
            by_ref[i] = args[i].by_reference() && args[i].place(rt) != nullptr;
            values.push_back(args[i].eval(rt));
        }
        ex.in.call_by_name(name.eval(rt).text(), values);
        for (std::size_t i = 0; i < args.size(); ++i)
            if (by_ref[i]) args[i].assign(rt, std::move(values[i]));
        return Flow::Next;
    }
};

StatementPtr parse_do(Parse& p) {
    auto s = std::make_unique<Do>();
    std::size_t at = p.cursor();
    s->name = p.name_expression();
    std::string shown(p.line().text.substr(at, p.cursor() - at));
    while (!shown.empty() && shown.front() == ' ') shown.erase(0, 1);
    if (!shown.empty() && shown[0] != '&' && shown[0] != '(') {
        std::size_t dot = shown.find('.');
        p.note_call(dot == std::string::npos ? shown : shown.substr(0, dot), at + 1);
    }
    if (p.word("WITH")) s->args = p.expression_list();
    expect_end(p);
    return s;
}

StatementPtr parse_quit(Parse& p) {
    expect_end(p);
    return simple([](Exec& ex) -> Flow { throw QuitSignal{ex.in.errorlevel(), ""}; });
}

}  // namespace

void expect_end(Parse& p) {
    if (!p.failed() && !p.at_end()) p.error("unexpected text: " + std::string(p.rest()));
}

void register_flow_statements(CommandTable& t) {
    t.add("IF", parse_if);
    t.add("DO WHILE", parse_while);
    t.add("WHILE", parse_while);
    t.add("FOR", parse_for);
    t.add("DO CASE", parse_case);
    t.add("BEGIN SEQUENCE", parse_sequence);
    t.add("BREAK", parse_break);
    t.add("RETURN", parse_return);
    t.add("EXIT", parse_exit);
    t.add("LOOP", parse_loop);
    t.add("DO", parse_do);
    t.add("QUIT", parse_quit);
    t.add("CANCEL", parse_quit);
}

}  // namespace vk::lang
