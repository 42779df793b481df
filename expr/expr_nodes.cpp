// Evaluation of the expression tree: literals, calls, subscripts, arrays, blocks.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "formats/dates.h"
#include "formats/textfns.h"
#include "expr/expr_tree.h"
#include "core/memvars.h"
#include "core/runtime.h"
#include "expr/node_kinds.h"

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

struct Call : Node {
    std::string name, key;
    std::vector<NodePtr> args;
    std::vector<bool> by_ref;
    // Per argument: the argument when it is a LOCAL and a numeric literal
    // under + - *; null for any other.
    std::vector<const Binary*> local_numbers;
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
        const std::size_t count = args.size();
        for (std::size_t i = 0; i < count; ++i) {
            // "n - 1": a LOCAL and a number, worked out here.
            if (const Binary* b = local_numbers[i]) {
                Num n;
                if (local_and_number(b->op, cx.rt.locals(), b->left_slot, b->right_num, n)) {
                    lease.base[i].set_number(n.x, n.dec);
                    continue;
                }
            }
            argument(cx, *args[i], lease.base[i]);
        }
        if (cx.rt.procs().generation() == generation) return d.call(lease.base, count, out);
        out = relisted(cx, lease.base);
    }
    // Out of line, so that the call of a function on a LOCAL and a
    // number ("fib(n - 1)") saves and restores few registers.
    [[gnu::noinline]] static void argument(Ctx& cx, const Node& a, Value& slot) { evaluate_into(cx, a, slot); }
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

struct ArrayLiteral : Node {
    std::vector<NodePtr> items;
    Value eval(Ctx& cx) const override {
        Array a;
        a.reserve(items.size());
        for (auto& i : items) a.push_back(i->eval(cx));
        return Value::array_of(std::move(a));
    }
};

struct BlockLiteral : Node {
    std::shared_ptr<const BlockCode> code;
    Value eval(Ctx& cx) const override {
        return Value(std::make_shared<const Block>(Block{code, cx.rt.capture_frame()}));
    }
    bool pure() const override { return true; }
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

NodePtr make_literal(Value v) { return std::make_unique<Literal>(std::move(v)); }

NodePtr make_call(std::string name, std::vector<NodePtr> args, std::vector<bool> by_ref) {
    auto n = std::make_unique<Call>();
    n->key = upper(name);
    n->name = std::move(name);
    n->args = std::move(args);
    for (const NodePtr& a : n->args) {
        const auto* b = dynamic_cast<const Binary*>(a.get());
        n->local_numbers.push_back(b && b->is_local_and_number() ? b : nullptr);
    }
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

}  // namespace vk::expr
