// Evaluation of the expression tree.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "formats/dates.h"
#include "formats/textfns.h"
#include "expr/expr_tree.h"
#include "core/memvars.h"
#include "core/runtime.h"

namespace vk::expr {

Value raise(Ctx& cx, RunError e) {
    if (cx.probe) throw ProbeFailure{};
    ++cx.raises;
    return raise_error(cx.rt, std::move(e));
}

void undefined(Ctx& cx, const std::string& info, const std::string& shown) {
    Value again = raise(cx, RunError{kUndefError, info, "_1", {Value(shown)}});
    if (!again.logical()) throw QuitSignal{1, "velkan: " + info + " " + shown};
}

// Out of line, so that the nodes that fall back on these keep small fast paths.
[[gnu::noinline]] bool Node::number(Ctx& cx, Num& n, Value& scratch, const Value*& out) const {
    const Value& v = value(cx, scratch);
    if (v.is_number()) {
        n = {v.num(), v.decimals()};
        return true;
    }
    out = &v;
    return false;
}

[[gnu::noinline]] int Node::truth(Ctx& cx, Value& scratch, const Value*& out) const {
    const Value& v = value(cx, scratch);
    if (v.is_logical()) return v.logical();
    out = &v;
    return -1;
}

namespace {

std::string upper_text(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

struct Literal : Node {
    Value v;
    explicit Literal(Value x) : v(std::move(x)) {}
    bool safe(const Procedures&) const override { return true; }
    Value eval(Ctx&) const override { return v; }
    const Value& value(Ctx&, Value&) const override { return v; }
    bool number(Ctx&, Num& n, Value&, const Value*& out) const override {
        if (!v.is_number()) {
            out = &v;
            return false;
        }
        n = {v.num(), v.decimals()};
        return true;
    }
    bool pure() const override { return true; }
};

struct Variable : Node {
    std::string name, key;
    mutable VarHandle found;  // the variable this name found last
    explicit Variable(std::string n) : name(std::move(n)), key(memvar_key(name)) {}
    bool safe(const Procedures&) const override { return true; }
    Value eval(Ctx& cx) const override {
        Value scratch;
        return value(cx, scratch);
    }
    const Value& value(Ctx& cx, Value& scratch) const override {
        for (;;) {
            if (const Value* v = cx.rt.vars().lookup_key(key, scratch, found)) return *v;
            undefined(cx, "undefined identifier", name);
        }
    }
    bool pure() const override { return true; }
    bool assignable() const override { return true; }
    void assign(Ctx& cx, Value v) const override { cx.rt.vars().assign_key(key, std::move(v), found); }
    Value* place(Ctx& cx) const override {
        Memvars& vars = cx.rt.vars();
        if (FieldAccess* f = vars.field_access()) {
            Value scratch;
            if (f->peek_field(key) || f->get_field(key, scratch)) return nullptr;  // a field: stored through its table
        }
        return vars.find_key(key, found);
    }
    bool is_name() const override { return true; }
    std::string memvar_name() const override { return name; }
};

// A name declared MEMVAR: fields of the same name are not looked at.
struct Memvar : Node {
    std::string name, key;
    mutable VarHandle found;
    explicit Memvar(std::string n) : name(std::move(n)), key(memvar_key(name)) {}
    bool safe(const Procedures&) const override { return true; }
    Value eval(Ctx& cx) const override { return *place_or_undefined(cx); }
    const Value& value(Ctx& cx, Value&) const override { return *place_or_undefined(cx); }
    bool pure() const override { return true; }
    bool assignable() const override { return true; }
    void assign(Ctx& cx, Value v) const override { cx.rt.vars().assign_var_key(key, std::move(v), found); }
    Value* place(Ctx& cx) const override { return cx.rt.vars().find_key(key, found); }
    bool is_name() const override { return true; }
    std::string memvar_name() const override { return name; }

private:
    const Value* place_or_undefined(Ctx& cx) const {
        for (;;) {
            if (const Value* v = cx.rt.vars().find_key(key, found)) return v;
            undefined(cx, "undefined identifier", name);
        }
    }
};

[[noreturn, gnu::noinline, gnu::cold]] void no_frame(const std::string& name) {
    throw QuitSignal{1, "velkan: internal error: LOCAL " + name + " has no frame"};
}

// A LOCAL of the procedure or block being run (depth 0) or of one a code
// block was made in (depth blocks out).
struct LocalVar : Node {
    int depth, index;
    std::string name;
    LocalVar(int d, int i, std::string n) : depth(d), index(i), name(std::move(n)) {}
    Value* slot(Ctx& cx) const {
        const LocalsView& l = cx.rt.locals();
        if (depth == 0) {
            if (static_cast<std::size_t>(index) < l.size) return l.slots + index;
        } else if (LocalFrame* f = l.heap ? l.heap->up(depth) : nullptr;
                   f && static_cast<std::size_t>(index) < f->slots.size()) {
            return &f->slots[static_cast<std::size_t>(index)];
        }
        no_frame(name);
    }
    Value eval(Ctx& cx) const override { return *slot(cx); }
    const Value& value(Ctx& cx, Value&) const override { return *slot(cx); }
    bool number(Ctx& cx, Num& n, Value&, const Value*& out) const override {
        const Value* v = slot(cx);
        if (!v->is_number()) {
            out = v;
            return false;
        }
        n = {v->num(), v->decimals()};
        return true;
    }
    bool pure() const override { return true; }
    bool assignable() const override { return true; }
    void assign(Ctx& cx, Value v) const override { *slot(cx) = std::move(v); }
    Value* place(Ctx& cx) const override { return slot(cx); }
    bool is_name() const override { return true; }
};

struct StaticVar : Node {
    std::shared_ptr<Value> cell;
    std::string name;
    StaticVar(std::shared_ptr<Value> c, std::string n) : cell(std::move(c)), name(std::move(n)) {}
    Value eval(Ctx&) const override { return *cell; }
    const Value& value(Ctx&, Value&) const override { return *cell; }
    bool pure() const override { return true; }
    bool assignable() const override { return true; }
    void assign(Ctx&, Value v) const override { *cell = std::move(v); }
    Value* place(Ctx&) const override { return cell.get(); }
    bool is_name() const override { return true; }
};

bool memvar_alias(const std::string& alias_key) { return alias_key == "M" || alias_key == "MEMVAR"; }
bool field_alias(const std::string& alias_key) { return alias_key == "FIELD" || alias_key == "_FIELD"; }

struct AliasField : Node {
    std::string alias, name, alias_key, key;
    AliasField(std::string a, std::string n)
        : alias(std::move(a)), name(std::move(n)), alias_key(memvar_key(alias)), key(memvar_key(name)) {}
    bool safe(const Procedures&) const override { return true; }
    Value eval(Ctx& cx) const override {
        for (;;) {
            Value out;
            if (memvar_alias(alias_key)) {
                if (Value* v = cx.rt.vars().find_var(key)) return *v;
            } else if (FieldAccess* f = cx.rt.vars().field_access()) {
                if (field_alias(alias_key) ? f->get_field(key, out) : f->get_alias_field(alias_key, key, out))
                    return out;
            }
            undefined(cx, "undefined identifier", alias + "->" + name);
        }
    }
    bool assignable() const override { return true; }
    void assign(Ctx& cx, Value v) const override {
        if (memvar_alias(alias_key)) {
            if (Value* p = cx.rt.vars().find_var(key))
                *p = std::move(v);
            else
                cx.rt.vars().declare_private(key, std::move(v));
            return;
        }
        FieldAccess* f = cx.rt.vars().field_access();
        bool done = f && (field_alias(alias_key) ? f->put_field(key, v) : f->put_alias_field(alias_key, key, v));
        if (!done) undefined(cx, "undefined identifier", alias + "->" + name);
    }
};

// alias->(expression): evaluated with that work area current.
struct AliasExpr : Node {
    std::string alias;
    NodePtr inner;
    Value eval(Ctx& cx) const override {
        std::string key = memvar_key(alias);
        if (memvar_alias(key)) return inner->eval(cx);
        const Procedure* sel = cx.rt.procs().find_key("SELECT");
        const Procedure* back = cx.rt.procs().find_key("DBSELECTAREA");
        if (!sel || !back) return inner->eval(cx);
        Args none;
        Value before = (*sel)(none);
        Args to{Value(alias)};
        (*back)(to);
        Value out;
        try {
            out = inner->eval(cx);
        } catch (...) {
            Args restore{before};
            (*back)(restore);
            throw;
        }
        Args restore{before};
        (*back)(restore);
        return out;
    }
};

struct Call : Node {
    std::string name, key;
    std::vector<NodePtr> args;
    std::vector<bool> by_ref;
    bool any_by_ref = false;
    // What the name found, while the registry is unchanged.
    mutable const Procedure* cached = nullptr;
    // Its direct form when this call can use it: no argument by reference
    // and no more arguments than it has parameters.
    mutable const DirectCall* cached_direct = nullptr;
    mutable uint64_t cached_generation = 0;
    bool safe(const Procedures& p) const override {
        return p.is_safe(name) && std::all_of(args.begin(), args.end(), [&](const NodePtr& a) { return a->safe(p); });
    }
    Value eval(Ctx& cx) const override {
        Value out;
        into(cx, out);
        return out;
    }
    const Value& value(Ctx& cx, Value& scratch) const override {
        into(cx, scratch);
        return scratch;
    }
    bool number(Ctx& cx, Num& n, Value& scratch, const Value*& out) const override {
        into(cx, scratch);
        if (scratch.is_number()) {
            n = {scratch.num(), scratch.decimals()};
            return true;
        }
        out = &scratch;
        return false;
    }

private:
    // The call's value, stored in out.
    void into(Ctx& cx, Value& out) const {
        if (cached_direct && cached_generation == cx.rt.procs().generation()) return direct(cx, *cached_direct, out);
        by_name(cx, out);
    }
    // Out of line, so that the direct path above keeps the callers small.
    [[gnu::noinline]] void by_name(Ctx& cx, Value& out) const { out = listed(cx); }
    // The arguments in a list: a call by reference, of a built-in function
    // or of one not found yet.
    [[gnu::noinline]] Value listed(Ctx& cx) const {
        SpareArgs lease(cx.rt.procs());
        Args& values = lease.args;
        for (auto& a : args) values.push_back(a->eval(cx));
        return by_list(cx, values);
    }
    void find(const Procedures& procs) const {
        cached = procs.find_key(key);
        cached_direct = cached && !any_by_ref ? procs.direct_key(key) : nullptr;
        if (cached_direct && args.size() > cached_direct->params) cached_direct = nullptr;
        cached_generation = procs.generation();
    }
    Value by_list(Ctx& cx, Args& values) const {
        for (;;) {
            const Procedures& procs = cx.rt.procs();
            if (cached_generation != procs.generation() || !cached) find(procs);
            if (const Procedure* p = cached) {
                Value out = (*p)(values);
                if (any_by_ref)
                    for (std::size_t i = 0; i < by_ref.size() && i < values.size(); ++i)
                        if (by_ref[i]) args[i]->assign(cx, std::move(values[i]));
                return out;
            }
            undefined(cx, kMissingExternal, name);
        }
    }
    // The arguments (no more than it has parameters) go straight into the
    // callee's slots.
    void direct(Ctx& cx, const DirectCall& d, Value& out) const {
        SlotLease lease(cx.rt.value_stack(), d.slots);
        const uint64_t generation = cached_generation;
        for (std::size_t i = 0; i < args.size(); ++i) evaluate_into(cx, *args[i], lease.base[i]);
        if (cx.rt.procs().generation() == generation) return d.call(lease.base, args.size(), out);
        out = relisted(cx, lease.base);
    }
    // The arguments defined or removed procedures: the name is looked up
    // again, and the arguments go to what it finds in a list.
    [[gnu::noinline]] Value relisted(Ctx& cx, Value* evaluated) const {
        SpareArgs list(cx.rt.procs());
        for (std::size_t i = 0; i < args.size(); ++i) list.args.push_back(std::move(evaluated[i]));
        return by_list(cx, list.args);
    }
};

struct Subscript : Node {
    NodePtr base, index;
    // The element, after checks that may ask the handlers for a better index.
    Value* element(Ctx& cx, Value& holder) const {
        holder = base->eval(cx);
        Value i = index->eval(cx);
        for (;;) {
            if (!holder.is_array()) {
                undefined(cx, "not an array", "");
                holder = base->eval(cx);
                continue;
            }
            double n = i.is_number() ? i.num() : 0;
            std::size_t size = holder.arr().size();
            if (n >= 1 && n <= static_cast<double>(size)) return &holder.arr()[static_cast<std::size_t>(n) - 1];
            i = raise(cx, RunError{kExprError, "subscript range", "_1[_2]", {holder, i}});
        }
    }
    Value eval(Ctx& cx) const override {
        Value holder;
        return *element(cx, holder);
    }
    bool safe(const Procedures& p) const override { return base->safe(p) && index->safe(p); }
    bool assignable() const override { return true; }
    void assign(Ctx& cx, Value v) const override {
        Value holder;  // shares the array, so the element stays alive
        *element(cx, holder) = std::move(v);
    }
};

const char* model_of(Op op) {
    switch (op) {
        case Op::Add: return "_1 + _2";
        case Op::Sub: return "_1 - _2";
        case Op::Mul: return "_1 * _2";
        case Op::Div: return "_1 / _2";
        case Op::Mod: return "_1 % _2";
        case Op::Pow: return "_1 ** _2";
        case Op::Eq: return "_1 = _2";
        case Op::ExactEq: return "_1 == _2";
        case Op::Ne: return "_1 <> _2";
        case Op::Lt: return "_1 < _2";
        case Op::Gt: return "_1 > _2";
        case Op::Le: return "_1 <= _2";
        case Op::Ge: return "_1 >= _2";
        case Op::Contains: return "_1 $ _2";
        case Op::And: return "_1 .AND. _2";
        case Op::Or: return "_1 .OR. _2";
    }
    return "";
}

// A product shows as many decimals as its factors have together, as long
// as both have a fixed number of them.
Value product(const Value& a, const Value& b) {
    if (a.decimals() < 0 || b.decimals() < 0) return Value(a.num() * b.num());
    return Value::number(a.num() * b.num(), a.decimals() + b.decimals());
}

// Two texts one after the other, made with one allocation. Flattened: the
// string's own functions are inlined here whatever the size of this file.
[[gnu::flatten]] Value joined(const std::string& a, const std::string& b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return Value(std::move(out));
}

bool same_kind(const Value& a, const Value& b) {
    if (a.is_text() && b.is_text()) return true;
    return a.type() == b.type();
}

}  // namespace

Value apply(Ctx& cx, Op op, const Value& a, const Value& b) {
    auto mismatch = [&] { return raise(cx, RunError{kExprError, "type mismatch", model_of(op), {a, b}}); };
    auto zero_divide = [&] { return raise(cx, RunError{kExprError, "zero divide", model_of(op), {a, b}}); };
    auto numbers = [&] { return a.is_number() && b.is_number(); };
    // A date moved by days: beyond the calendar it is an error whose
    // answer stands for the result.
    auto moved = [&](Date d, double days) {
        Date r = date_moved(d, days);
        return r.empty() && !d.empty() ? raise(cx, RunError{kExprError, "date out of range", model_of(op), {a, b}}) : Value(r);
    };
    auto fits = [&] { return a.text().size() + b.text().size() <= kMaxTextLength; };
    auto too_long = [&] { return raise(cx, RunError{kExprError, "string overflow", model_of(op), {a, b}}); };
    switch (op) {
        case Op::Add:
            if (numbers()) return Value::number(a.num() + b.num(), std::max(a.decimals(), b.decimals()));
            if (a.is_text() && b.is_text()) {
                if (!fits()) return too_long();
                return joined(a.text(), b.text());
            }
            if (a.is_date() && b.is_number()) return moved(a.date(), b.num());
            if (a.is_number() && b.is_date()) return moved(b.date(), a.num());
            return mismatch();
        case Op::Sub:
            if (numbers()) return Value::number(a.num() - b.num(), std::max(a.decimals(), b.decimals()));
            if (a.is_text() && b.is_text()) {
                if (!fits()) return too_long();
                // Trailing blanks of the left text move behind the right one.
                std::string l = a.text();
                std::size_t end = l.find_last_not_of(' ');
                std::size_t blanks = end == std::string::npos ? l.size() : l.size() - end - 1;
                l.resize(l.size() - blanks);
                return Value(l + b.text() + std::string(blanks, ' '));
            }
            if (a.is_date() && b.is_date()) return Value(a.date().jdn - b.date().jdn);
            if (a.is_date() && b.is_number()) return moved(a.date(), -b.num());
            return mismatch();
        case Op::Mul:
            if (numbers()) return product(a, b);
            return mismatch();
        case Op::Div:
            if (!numbers()) return mismatch();
            if (b.num() == 0) return zero_divide();
            return Value(a.num() / b.num());
        case Op::Mod:
            if (!numbers()) return mismatch();
            if (b.num() == 0) return zero_divide();
            return Value(std::fmod(a.num(), b.num()));
        case Op::Pow:
            if (numbers()) return Value(std::pow(a.num(), b.num()));
            return mismatch();
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Gt:
        case Op::Le:
        case Op::Ge: {
            // NIL equals only NIL; it has no order.
            if ((a.is_undefined() || b.is_undefined()) && (op == Op::Eq || op == Op::Ne))
                return Value((a.is_undefined() && b.is_undefined()) == (op == Op::Eq));
            if (!same_kind(a, b) || a.is_array() || a.is_block() || a.is_undefined()) return mismatch();
            int c = compare_values(a, b, cx.rt.settings().on(Setting::Exact));
            switch (op) {
                case Op::Eq: return Value(c == 0);
                case Op::Ne: return Value(c != 0);
                case Op::Lt: return Value(c < 0);
                case Op::Gt: return Value(c > 0);
                case Op::Le: return Value(c <= 0);
                default: return Value(c >= 0);
            }
        }
        case Op::ExactEq:
            if (a.is_undefined() || b.is_undefined()) return Value(a.is_undefined() && b.is_undefined());
            if (!same_kind(a, b)) return mismatch();
            return Value(values_identical(a, b));
        case Op::Contains:
            if (!(a.is_text() && b.is_text())) return mismatch();
            return Value(b.text().find(a.text()) != std::string::npos);
        case Op::And:
        case Op::Or:
            return mismatch();  // reached only with non-logical operands
    }
    return Value();
}

namespace {

// Operators of two operands. Arithmetic and comparisons of numbers go
// through number() and truth(), which pass doubles up the tree and build no
// Value on the way; anything else, and a side that is no number, takes the
// general rules of apply(). Each kind is a node type of its own, so a call
// goes straight to its rules.
struct Binary : Node {
    Op op;
    NodePtr l, r;
    bool right_pure = false;             // of r, fixed when the node is made
    const Value* right_literal = nullptr;  // r's value when r is a literal
    bool right_is_number = false;        // r is a numeric literal, held in right_num
    Num right_num{0, -1};
    const LocalVar* left_local = nullptr;  // l when it is a LOCAL, read without a virtual call
    // l's slot when it is a LOCAL of the frame being run and r a numeric
    // literal ("n - 1", "i < 10"): such a node has a fast path of its own.
    std::size_t left_slot = 0;

    bool pure() const override { return right_pure && l->pure(); }
    bool safe(const Procedures& p) const override { return l->safe(p) && r->safe(p); }
    Value eval(Ctx& cx) const override {
        Value s;
        return rest(cx, &l->value(cx, s), s);
    }

protected:
    // eval() of the numeric operators, where a value is wanted (a key, a
    // filter): texts and dates are as common there as numbers, so the left
    // side is looked at before the numeric path; `of` gives the result of
    // two numbers.
    template <class Of>
    Value evaluate(Ctx& cx, Of of) const {
        Value s;
        const Value* pa = left_local ? left_local->slot(cx) : &l->value(cx, s);
        if (!pa->is_number()) return rest(cx, pa, s);
        Num a{pa->num(), pa->decimals()}, b;
        if (right_is_number) b = right_num;
        else if (!r->number(cx, b, s, pa)) return apply(cx, op, Value::number(a.x, a.dec), *pa);
        return of(a, b);
    }
    // The caller's scratch holds each side in turn: a side that is a
    // number leaves nothing in it that is needed afterwards. False when a
    // side is no number: the result is then at out.
    [[gnu::always_inline]] bool numbers(Ctx& cx, Num& a, Num& b, Value& scratch, const Value*& out) const {
        bool left = left_local ? left_local->LocalVar::number(cx, a, scratch, out) : l->number(cx, a, scratch, out);
        if (!left) return general(cx, scratch, out), false;
        if (right_is_number) b = right_num;
        else if (!r->number(cx, b, scratch, out)) return number_and_other(cx, a, scratch, out), false;
        return true;
    }
    static int truth_of(const Value& v, const Value*& out) {
        if (v.is_logical()) return v.logical();
        out = &v;
        return -1;
    }
    // The left side was no number or no logical (at out, or in scratch):
    // the general rules give the result, left in scratch.
    [[gnu::noinline]] void general(Ctx& cx, Value& scratch, const Value*& out) const {
        scratch = rest(cx, out, scratch);
        out = &scratch;
    }
    // The left side was the number a, the right one no number (at out).
    [[gnu::noinline]] void number_and_other(Ctx& cx, Num a, Value& scratch, const Value*& out) const {
        scratch = apply(cx, op, Value::number(a.x, a.dec), *out);
        out = &scratch;
    }

    // The result once the left side is known (lent in pa, or held in sa).
    [[gnu::always_inline]] Value rest(Ctx& cx, const Value* pa, Value& sa) const {
        Value sb;
        bool lent = pa != &sa;
        if (lent && !right_pure) {  // the right side may move what the left one lent
            sa = *pa;
            pa = &sa;
            lent = false;
        }
        unsigned raises = cx.raises;
        const Value& a = *pa;
        if (op == Op::And || op == Op::Or) {
            if (a.is_logical()) {
                if (op == Op::And && !a.logical()) return Value(false);
                if (op == Op::Or && a.logical()) return Value(true);
                const Value& b = r->value(cx, sb);
                if (b.is_logical()) return b;
                return apply(cx, op, a, b);
            }
        }
        const Value& b = right_literal ? *right_literal : r->value(cx, sb);
        if (lent && cx.raises != raises) {
            sa = l->eval(cx);
            return apply(cx, op, sa, b);
        }
        return apply(cx, op, a, b);
    }
};

// The left side's value when it is the number that the slot of a LOCAL
// of the frame being run holds; null otherwise.
inline const Value* local_number(Ctx& cx, std::size_t slot) {
    const LocalsView& l = cx.rt.locals();
    if (slot >= l.size || !l.slots[slot].is_number()) return nullptr;
    return l.slots + slot;
}

// + - *, one node type for each, so that the operator is no test at run
// time; LocalNumber: a LOCAL and a numeric literal (see left_slot).
template <Op O, bool LocalNumber>
struct Arithmetic final : Binary {
    Value eval(Ctx& cx) const override {
        return evaluate(cx, [](Num a, Num b) {
            Num n = of(a, b);
            return Value::number(n.x, n.dec);
        });
    }
    bool number(Ctx& cx, Num& n, Value& scratch, const Value*& out) const override {
        if constexpr (LocalNumber) {
            if (const Value* v = local_number(cx, left_slot)) {
                n = of({v->num(), v->decimals()}, right_num);
                return true;
            }
            return any_number(cx, n, scratch, out);
        } else {
            Num a, b;
            if (!numbers(cx, a, b, scratch, out)) return false;
            n = of(a, b);
            return true;
        }
    }

private:
    [[gnu::noinline]] bool any_number(Ctx& cx, Num& n, Value& scratch, const Value*& out) const {
        Num a, b;
        if (!numbers(cx, a, b, scratch, out)) return false;
        n = of(a, b);
        return true;
    }
    static Num of(Num a, Num b) {
        if constexpr (O == Op::Add) return {a.x + b.x, std::max(a.dec, b.dec)};
        else if constexpr (O == Op::Sub) return {a.x - b.x, std::max(a.dec, b.dec)};
        else return {a.x * b.x, a.dec < 0 || b.dec < 0 ? -1 : std::min(a.dec + b.dec, 18)};
    }
};

// = == <> < > <= >=, likewise.
template <Op O, bool LocalNumber>
struct Comparison final : Binary {
    Value eval(Ctx& cx) const override {
        return evaluate(cx, [](Num a, Num b) { return Value(of(a, b)); });
    }
    int truth(Ctx& cx, Value& scratch, const Value*& out) const override {
        if constexpr (LocalNumber) {
            if (const Value* v = local_number(cx, left_slot)) return of({v->num(), v->decimals()}, right_num);
            return any_truth(cx, scratch, out);
        } else {
            Num a, b;
            if (!numbers(cx, a, b, scratch, out)) return truth_of(scratch, out);
            return of(a, b);
        }
    }

private:
    [[gnu::noinline]] int any_truth(Ctx& cx, Value& scratch, const Value*& out) const {
        Num a, b;
        if (!numbers(cx, a, b, scratch, out)) return truth_of(scratch, out);
        return of(a, b);
    }
    static bool of(Num a, Num b) {
        if constexpr (O == Op::Lt) return a.x < b.x;
        else if constexpr (O == Op::Gt) return a.x > b.x;
        else if constexpr (O == Op::Le) return a.x <= b.x;
        else if constexpr (O == Op::Ge) return a.x >= b.x;
        else if constexpr (O == Op::Ne) return a.x != b.x;
        else return a.x == b.x;
    }
};

// .AND. and .OR. short-circuit, as xBase does.
struct Logic final : Binary {
    int truth(Ctx& cx, Value& scratch, const Value*& out) const override {
        int ta = l->truth(cx, scratch, out);
        if (ta < 0) return general(cx, scratch, out), truth_of(scratch, out);
        if ((op == Op::And) != (ta == 1)) return ta;
        int tb = r->truth(cx, scratch, out);
        if (tb >= 0) return tb;
        scratch = apply(cx, op, Value(ta == 1), *out);
        return truth_of(scratch, out);
    }
};

struct Unary : Node {
    UOp op;
    NodePtr operand;
    bool pure() const override { return operand->pure(); }
    bool safe(const Procedures& p) const override { return operand->safe(p); }
    Value eval(Ctx& cx) const override {
        Value v = operand->eval(cx);
        return of(cx, v);
    }
    bool number(Ctx& cx, Num& n, Value& scratch, const Value*& out) const override {
        if (op == UOp::Not) return Node::number(cx, n, scratch, out);
        if (operand->number(cx, n, scratch, out)) {
            if (op == UOp::Neg) n.x = -n.x;
            return true;
        }
        scratch = of(cx, *out);
        out = &scratch;
        return false;
    }
    int truth(Ctx& cx, Value& scratch, const Value*& out) const override {
        if (op != UOp::Not) return Node::truth(cx, scratch, out);
        int t = operand->truth(cx, scratch, out);
        if (t >= 0) return !t;
        scratch = of(cx, *out);
        if (scratch.is_logical()) return scratch.logical();
        out = &scratch;
        return -1;
    }

private:
    Value of(Ctx& cx, const Value& v) const {
        if (op == UOp::Not && v.is_logical()) return Value(!v.logical());
        if (op == UOp::Neg && v.is_number()) return Value::number(-v.num(), v.decimals());
        if (op == UOp::Plus && v.is_number()) return v;
        // The handler's answer stands for the result, as with two operands
        // (asking again until it fits would never end for a handler that
        // keeps answering the same).
        return raise(cx, RunError{kExprError, "type mismatch", op == UOp::Not ? ".NOT. _1" : "-_1", {v}});
    }
};

struct ArrayLiteral : Node {
    std::vector<NodePtr> items;
    Value eval(Ctx& cx) const override {
        auto a = std::make_shared<Array>();
        a->reserve(items.size());
        for (auto& i : items) a->push_back(i->eval(cx));
        return Value(std::move(a));
    }
};

struct BlockLiteral : Node {
    std::shared_ptr<const BlockCode> code;
    Value eval(Ctx& cx) const override {
        return Value(std::make_shared<const Block>(Block{code, cx.rt.capture_frame()}));
    }
    bool pure() const override { return true; }
};

bool same_variable(const Node& a, const Node& b) {
    if (a.parenthesized || b.parenthesized) return false;
    if (auto* x = dynamic_cast<const LocalVar*>(&a)) {
        auto* y = dynamic_cast<const LocalVar*>(&b);
        return y && x->depth == y->depth && x->index == y->index;
    }
    if (auto* x = dynamic_cast<const StaticVar*>(&a)) {
        auto* y = dynamic_cast<const StaticVar*>(&b);
        return y && x->cell == y->cell;
    }
    if (auto* x = dynamic_cast<const Variable*>(&a)) {
        auto* y = dynamic_cast<const Variable*>(&b);
        return y && x->key == y->key;
    }
    return false;
}

// `s := s + x`, `s := s + x + y` and `s += x` on a variable that holds a
// text append to it in place. A text has one holder (every copy is a copy
// of its own), so the variable's string grows by doubling and a loop of
// appends costs what the appended texts do, not the square of the whole.
// Only parts that cannot change the variable on their way are taken this
// way (no call of a function that is not registered safe); a part that is
// no text, a memo, or a result beyond the longest text goes the general
// way and meets its error there.
class InPlaceAppend {
public:
    static constexpr std::size_t kMostParts = 4;

    // The parts appended when value is the target followed by one or more
    // "+ part"; none otherwise.
    void find(const Node& target, const Node& value) {
        const Node* n = &value;
        std::vector<const Node*> found;
        for (;;) {
            auto* b = dynamic_cast<const Binary*>(n);
            if (!b || b->op != Op::Add || b->parenthesized || found.size() == kMostParts) return;
            found.push_back(b->r.get());
            n = b->l.get();
            if (same_variable(*n, target)) break;
        }
        parts_.assign(found.rbegin(), found.rend());
    }
    void add(const Node* part) { parts_.push_back(part); }
    bool any() const { return !parts_.empty(); }

    // False when the value is not appended this way and the caller
    // evaluates it the general way; otherwise the assignment is done and
    // its value, when asked for, is in result.
    bool run(Ctx& cx, const Node& target, Value* result) const {
        Value* v = target.place(cx);
        if (!v || v->type() != Type::Text || !parts_may_run(cx)) return false;
        const std::size_t n = parts_.size();
        Value scratch[kMostParts];
        const Value* part[kMostParts];
        for (std::size_t i = 0; i < n; ++i) {
            part[i] = &parts_[i]->value(cx, scratch[i]);
            // A value lent by a variable is kept while later parts run.
            if (i + 1 < n && part[i] != &scratch[i]) hold(scratch[i], part[i]);
        }
        v = target.place(cx);  // an error handler on the way may have moved it
        if (part[n - 1] == v) hold(scratch[n - 1], part[n - 1]);  // s := s + s
        std::size_t length = v ? v->text().size() : 0;
        bool texts = true;
        for (std::size_t i = 0; i < n; ++i) {
            texts = texts && part[i]->is_text();
            length += part[i]->text().size();
        }
        if (v && v->type() == Type::Text && texts && length <= kMaxTextLength) {
            std::string& text = v->text_ref();
            for (std::size_t i = 0; i < n; ++i) text.append(part[i]->text());
            if (result) *result = *v;
            return true;
        }
        Value sum = target.eval(cx);
        for (std::size_t i = 0; i < n; ++i) sum = apply(cx, Op::Add, sum, *part[i]);
        if (result) *result = sum;
        target.assign(cx, std::move(sum));
        return true;
    }

private:
    static void hold(Value& scratch, const Value*& part) {
        scratch = *part;
        part = &scratch;
    }
    bool parts_may_run(Ctx& cx) const {
        const Procedures& procs = cx.rt.procs();
        if (safe_generation_ != procs.generation()) {
            safe_ = std::all_of(parts_.begin(), parts_.end(), [&](const Node* p) { return p->pure() || p->safe(procs); });
            safe_generation_ = procs.generation();
        }
        return safe_;
    }

    std::vector<const Node*> parts_;
    mutable uint64_t safe_generation_ = ~uint64_t{0};
    mutable bool safe_ = false;
};

struct Assign : Node {
    NodePtr target, value_of;
    InPlaceAppend append;
    Value eval(Ctx& cx) const override {
        Value v;
        if (append.any() && append.run(cx, *target, &v)) return v;
        v = value_of->eval(cx);
        target->assign(cx, v);
        return v;
    }
    void run(Ctx& cx) const override {
        if (append.any() && append.run(cx, *target, nullptr)) return;
        target->assign(cx, value_of->eval(cx));
    }
};

struct Compound : Node {
    Op op;
    NodePtr target, value_of;
    InPlaceAppend append;
    Value eval(Ctx& cx) const override {
        Value v;
        if (append.any() && append.run(cx, *target, &v)) return v;
        Value old = target->eval(cx);
        v = apply(cx, op, old, value_of->eval(cx));
        target->assign(cx, v);
        return v;
    }
    void run(Ctx& cx) const override {
        if (append.any() && append.run(cx, *target, nullptr)) return;
        eval(cx);
    }
};

struct IncDec : Node {
    NodePtr target;
    int delta;
    bool prefix;
    Value eval(Ctx& cx) const override {
        Value old = target->eval(cx);
        Value v = apply(cx, delta > 0 ? Op::Add : Op::Sub, old, Value(1));
        target->assign(cx, v);
        return prefix ? v : old;
    }
};

// A macro's text is parsed again only when it changes.
struct Macro : Node {
    NodePtr source;
    std::string suffix;
    mutable std::string last_text;
    mutable std::shared_ptr<Expression> last;

    const Expression& compiled(Ctx& cx) const {
        Value t = source->eval(cx);
        // One answer from the handler; one that is still no text names nothing.
        if (!t.is_text()) t = raise(cx, RunError{kExprError, "type mismatch", "&_1", {t}});
        if (!t.is_text()) t = Value(std::string());
        std::string text = t.text() + suffix;
        if (!last || text != last_text) {
            last = std::make_shared<Expression>(Expression::parse(text));
            last_text = text;
        }
        return *last;
    }
    Value eval(Ctx& cx) const override {
        std::shared_ptr<Expression> keep;
        const Expression& e = compiled(cx);
        keep = last;  // the macro may run itself again and replace `last`
        if (!e.ok()) {
            raise(cx, RunError{kMiscError, "expression error", "&_1", {Value(e.text())}});
            throw QuitSignal{1, "velkan: expression error: " + e.text()};
        }
        return e.eval(cx.rt);
    }
    bool assignable() const override { return true; }
    void assign(Ctx& cx, Value v) const override {
        std::shared_ptr<Expression> keep;
        const Expression& e = compiled(cx);
        keep = last;
        if (e.ok() && e.assignable()) return e.assign(cx.rt, std::move(v));
        raise(cx, RunError{kMiscError, "expression error", "&_1", {Value(e.text())}});
    }
    bool is_name() const override { return true; }
};

struct Conditional : Node {
    NodePtr c, a, b;
    bool pure() const override { return c->pure() && a->pure() && b->pure(); }
    bool safe(const Procedures& p) const override { return c->safe(p) && a->safe(p) && b->safe(p); }
    Value eval(Ctx& cx) const override {
        Value v = c->eval(cx);
        if (v.is_logical()) return v.logical() ? a->eval(cx) : b->eval(cx);
        // A logical answer from the handler chooses; any other is the result.
        v = raise(cx, RunError{kExprError, "type mismatch", "IIF(_1)", {v}});
        return v.is_logical() ? (v.logical() ? a->eval(cx) : b->eval(cx)) : v;
    }
};

struct Sequence : Node {
    std::vector<NodePtr> parts;
    Value eval(Ctx& cx) const override {
        Value v;
        for (auto& p : parts) v = p->eval(cx);
        return v;
    }
};

}  // namespace

NodePtr make_sequence(std::vector<NodePtr> parts) {
    auto n = std::make_unique<Sequence>();
    n->parts = std::move(parts);
    return n;
}

NodePtr make_iif(NodePtr c, NodePtr a, NodePtr b) {
    auto n = std::make_unique<Conditional>();
    n->c = std::move(c);
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
}

NodePtr statement_assignment(NodePtr root) {
    auto* eq = dynamic_cast<Binary*>(root.get());
    if (!eq || eq->op != Op::Eq || root->parenthesized || !eq->l->assignable() || eq->l->parenthesized) return root;
    return make_assign(std::move(eq->l), std::move(eq->r));
}

NodePtr make_literal(Value v) { return std::make_unique<Literal>(std::move(v)); }
NodePtr make_variable(std::string name) { return std::make_unique<Variable>(std::move(name)); }
NodePtr make_memvar(std::string name) { return std::make_unique<Memvar>(std::move(name)); }
NodePtr make_local(int depth, int index, std::string name) {
    return std::make_unique<LocalVar>(depth, index, std::move(name));
}
NodePtr make_static(std::shared_ptr<Value> cell, std::string name) {
    return std::make_unique<StaticVar>(std::move(cell), std::move(name));
}
NodePtr make_alias_field(std::string alias, std::string name) {
    return std::make_unique<AliasField>(std::move(alias), std::move(name));
}
NodePtr make_alias_expr(std::string alias, NodePtr inner) {
    auto n = std::make_unique<AliasExpr>();
    n->alias = std::move(alias);
    n->inner = std::move(inner);
    return n;
}
NodePtr make_call(std::string name, std::vector<NodePtr> args, std::vector<bool> by_ref) {
    auto n = std::make_unique<Call>();
    n->key = upper_text(name);
    n->name = std::move(name);
    n->args = std::move(args);
    n->any_by_ref = std::find(by_ref.begin(), by_ref.end(), true) != by_ref.end();
    n->by_ref = std::move(by_ref);
    return n;
}
NodePtr make_subscript(NodePtr base, NodePtr index) {
    auto n = std::make_unique<Subscript>();
    n->base = std::move(base);
    n->index = std::move(index);
    return n;
}
namespace {

// The node type of an arithmetic or comparison operator, with or without
// the fast path of a LOCAL and a number.
template <template <Op, bool> class Kind, Op O>
std::unique_ptr<Binary> make_of(bool local_number) {
    if (local_number) return std::make_unique<Kind<O, true>>();
    return std::make_unique<Kind<O, false>>();
}

}  // namespace

NodePtr make_binary(Op op, NodePtr l, NodePtr r) {
    const auto* left_local = dynamic_cast<const LocalVar*>(l.get());
    const auto* right_literal = dynamic_cast<const Literal*>(r.get());
    const bool local_number = left_local && left_local->depth == 0 && right_literal && right_literal->v.is_number();
    std::unique_ptr<Binary> n;
    switch (op) {
        case Op::Add: n = make_of<Arithmetic, Op::Add>(local_number); break;
        case Op::Sub: n = make_of<Arithmetic, Op::Sub>(local_number); break;
        case Op::Mul: n = make_of<Arithmetic, Op::Mul>(local_number); break;
        case Op::Eq: n = make_of<Comparison, Op::Eq>(local_number); break;
        case Op::ExactEq: n = make_of<Comparison, Op::ExactEq>(local_number); break;
        case Op::Ne: n = make_of<Comparison, Op::Ne>(local_number); break;
        case Op::Lt: n = make_of<Comparison, Op::Lt>(local_number); break;
        case Op::Gt: n = make_of<Comparison, Op::Gt>(local_number); break;
        case Op::Le: n = make_of<Comparison, Op::Le>(local_number); break;
        case Op::Ge: n = make_of<Comparison, Op::Ge>(local_number); break;
        case Op::And: case Op::Or: n = std::make_unique<Logic>(); break;
        default: n = std::make_unique<Binary>(); break;
    }
    n->computes_numbers = op == Op::Add || op == Op::Sub || op == Op::Mul;
    n->op = op;
    n->l = std::move(l);
    n->r = std::move(r);
    n->right_pure = n->r->pure();
    n->left_local = left_local;
    if (left_local) n->left_slot = static_cast<std::size_t>(left_local->index);
    if (right_literal) {
        n->right_literal = &right_literal->v;
        if (right_literal->v.is_number()) {
            n->right_is_number = true;
            n->right_num = {right_literal->v.num(), right_literal->v.decimals()};
        }
    }
    return n;
}
NodePtr make_unary(UOp op, NodePtr x) {
    auto n = std::make_unique<Unary>();
    n->op = op;
    n->computes_numbers = op == UOp::Neg;
    n->operand = std::move(x);
    return n;
}
NodePtr make_array(std::vector<NodePtr> items) {
    auto n = std::make_unique<ArrayLiteral>();
    n->items = std::move(items);
    return n;
}
NodePtr make_block(std::shared_ptr<const BlockCode> code) {
    auto n = std::make_unique<BlockLiteral>();
    n->code = std::move(code);
    return n;
}
NodePtr make_assign(NodePtr target, NodePtr value) {
    auto n = std::make_unique<Assign>();
    n->target = std::move(target);
    n->value_of = std::move(value);
    n->append.find(*n->target, *n->value_of);
    return n;
}
NodePtr make_compound(Op op, NodePtr target, NodePtr value) {
    auto n = std::make_unique<Compound>();
    n->op = op;
    n->target = std::move(target);
    n->value_of = std::move(value);
    if (op == Op::Add) n->append.add(n->value_of.get());
    return n;
}
NodePtr make_incdec(NodePtr target, int delta, bool prefix) {
    auto n = std::make_unique<IncDec>();
    n->target = std::move(target);
    n->delta = delta;
    n->prefix = prefix;
    return n;
}
NodePtr make_macro(NodePtr text_source, std::string suffix) {
    auto n = std::make_unique<Macro>();
    n->source = std::move(text_source);
    n->suffix = std::move(suffix);
    return n;
}

}  // namespace vk::expr
