// Assignments, compound assignments, ++ and --, and texts appended in place.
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

namespace {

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
    // The target when it is a LOCAL of the frame being run and the value
    // computes numbers: a number goes into the slot with no Value made.
    const LocalVar* local_number = nullptr;
    bool quick_local = false;  // and the value is quick: local_index is the slot
    std::size_t local_index = 0;
    Value eval(Ctx& cx) const override {
        Value v;
        if (append.any() && append.run(cx, *target, &v)) return v;
        v = value_of->eval(cx);
        target->assign(cx, v);
        return v;
    }
    void run(Ctx& cx) const override {
        // A number made of LOCALs and literals runs no code on the way, so
        // the slot found first is still the one to write.
        if (quick_local && assign_quick(cx.rt.locals(), local_index, *value_of)) return;
        run_general(cx);
    }

private:
    [[gnu::noinline]] void run_general(Ctx& cx) const {
        // A text in the slot is appended to in place, when it can be.
        if (local_number && !local_number->slot(cx)->is_text()) return run_number(cx);
        if (append.any() && append.run(cx, *target, nullptr)) return;
        target->assign(cx, value_of->eval(cx));
    }
    void run_number(Ctx& cx) const {
        Num n;
        Value scratch;
        const Value* other;
        // The slot is looked up after the value: a block made on the way
        // moves the frame's slots to the heap.
        if (value_of->number(cx, n, scratch, other)) return local_number->slot(cx)->set_number(n.x, n.dec);
        if (other != &scratch) scratch = *other;
        *local_number->slot(cx) = std::move(scratch);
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

}  // namespace

NodePtr statement_assignment(NodePtr root) {
    auto* eq = dynamic_cast<Binary*>(root.get());
    if (!eq || eq->op != Op::Eq || root->parenthesized || !eq->l->assignable() || eq->l->parenthesized) return root;
    return make_assign(std::move(eq->l), std::move(eq->r));
}

QuickAssignment quick_assignment(const Node* root) {
    const auto* a = dynamic_cast<const Assign*>(root);
    if (!a || !a->quick_local || root->parenthesized) return {};
    return {a->local_index, a->value_of.get()};
}

NodePtr make_assign(NodePtr target, NodePtr value) {
    auto n = std::make_unique<Assign>();
    n->target = std::move(target);
    n->value_of = std::move(value);
    n->append.find(*n->target, *n->value_of);
    if (auto* local = dynamic_cast<const LocalVar*>(n->target.get()); local && local->depth == 0)
        if (n->value_of->computes_numbers) {
            n->local_number = local;
            n->quick_local = n->value_of->quick;
            n->local_index = static_cast<std::size_t>(local->index);
        }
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

}  // namespace vk::expr
