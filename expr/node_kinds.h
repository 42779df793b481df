// The node types that several parts of the evaluator look into: literals,
// variables of every kind and the operators of two operands.
#pragma once

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "formats/dates.h"
#include "formats/textfns.h"
#include "expr/expr_tree.h"
#include "core/memvars.h"
#include "core/runtime.h"

namespace vk::expr {

struct Literal : Node {
    Value v;
    explicit Literal(Value x) : v(std::move(x)) { quick = v.is_number(); }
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
    bool quick_number(const LocalsView&, Num& n) const override {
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

[[noreturn, gnu::noinline, gnu::cold]] inline void no_frame(const std::string& name) {
    throw QuitSignal{1, "velkan: internal error: LOCAL " + name + " has no frame"};
}

// A LOCAL of the procedure or block being run (depth 0) or of one a code
// block was made in (depth blocks out).
struct LocalVar : Node {
    int depth, index;
    std::string name;
    LocalVar(int d, int i, std::string n) : depth(d), index(i), name(std::move(n)) { quick = depth == 0; }
    Value* slot(Ctx& cx) const { return slot_of(cx.rt); }
    Value* slot_of(Runtime& rt) const {
        const LocalsView& l = rt.locals();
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
    bool quick_number(const LocalsView& l, Num& n) const override {
        const auto i = static_cast<std::size_t>(index);
        if (i >= l.size || !l.slots[i].is_number()) return false;
        n = {l.slots[i].num(), l.slots[i].decimals()};
        return true;
    }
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

// Operators of two operands. Arithmetic and comparisons of numbers go
// through number() and truth(), which pass doubles up the tree and build no
// Value on the way; anything else, and a side that is no number, takes the
// general rules of apply(). Each kind is a node type of its own, so a call
// goes straight to its rules.
// The number of a LOCAL of the frame being run and a numeric literal under
// + - *, as the quick numbers of such nodes are worked out; false when the
// LOCAL holds no number.
inline bool local_and_number(Op op, const LocalsView& l, std::size_t slot, Num b, Num& n) {
    if (slot >= l.size || !l.slots[slot].is_number()) return false;
    const Num a{l.slots[slot].num(), l.slots[slot].decimals()};
    switch (op) {
        case Op::Add: n = {a.x + b.x, std::max(a.dec, b.dec)}; break;
        case Op::Sub: n = {a.x - b.x, std::max(a.dec, b.dec)}; break;
        default: n = {a.x * b.x, a.dec < 0 || b.dec < 0 ? -1 : std::min(a.dec + b.dec, 18)}; break;
    }
    return true;
}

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
    // r when it is such a node of + - * ("n + i * 2"): its number is
    // worked out here, without a call.
    const Binary* right_local_number = nullptr;

    // A LOCAL of the frame being run and a numeric literal under + - *.
    bool is_local_and_number() const {
        return computes_numbers && left_local && left_local->depth == 0 && right_is_number;
    }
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

}  // namespace vk::expr
