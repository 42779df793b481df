// The operators' rules: what each does with each type of operand.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "formats/dates.h"
#include "formats/numtext.h"
#include "formats/textfns.h"
#include "expr/expr_tree.h"
#include "core/memvars.h"
#include "core/runtime.h"
#include "expr/node_kinds.h"

namespace vk::expr {

namespace {

// Works out what the operators give and builds the nodes that do it. apply holds the rules for
// each pair of types, and where operands do not fit, the error handler's answer becomes the
// result. The node types add shortcuts for numbers and logicals: they read LOCAL slots and
// literals directly and report false or -1 when a value is not of the kind they need, so that a
// more general way can take over. make_binary and make_unary pick the node type and fill in the
// flags and remembered operands that the shortcuts depend on.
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
    // A negative count means that the decimals are not fixed. 1.25 * 0.5 has 2 + 1 decimals and
    // gives 0.625.
    if (a.decimals() < 0 || b.decimals() < 0) return Value(a.num() * b.num());
    return Value::number(a.num() * b.num(), a.decimals() + b.decimals());
}

// Two texts one after the other, made with one allocation. Flattened: the
// string's own functions are inlined here whatever the size of this file.
// Built in the result's own text, whose buffer a text let go of lately
// may already give.
[[gnu::flatten]] Value joined(const std::string& a, const std::string& b) {
    // Nothing here limits the length; apply tests it with fits before the call.
    Value joined{std::string()};
    std::string& out = joined.text_ref();
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return joined;
}

// Texts are matched by is_text first, because two values can both be texts and still differ in
// type.
bool same_kind(const Value& a, const Value& b) {
    if (a.is_text() && b.is_text()) return true;
    return a.type() == b.type();
}

}  // namespace

// The helpers below do their work only when called, so the operands are copied into an error only
// on failure. What raise returns goes back as the operator's value, and a caller cannot tell it
// from a computed one.
Value apply(Ctx& cx, Op op, const Value& a, const Value& b) {
    auto mismatch = [&] { return raise(cx, RunError{kExprError, "type mismatch", model_of(op), {a, b}}); };
    auto zero_divide = [&] { return raise(cx, RunError{kExprError, "zero divide", model_of(op), {a, b}}); };
    auto numbers = [&] { return a.is_number() && b.is_number(); };
    // A date moved by days: beyond the calendar it is an error whose
    // answer stands for the result.
    auto moved = [&](Date d, double days) {
        // An empty result from a filled date means that it left the calendar; an empty date that
        // stays empty is no error.
        Date r = date_moved(d, days);
        return r.empty() && !d.empty() ? raise(cx, RunError{kExprError, "date out of range", model_of(op), {a, b}}) : Value(r);
    };
    auto fits = [&] { return a.text().size() + b.text().size() <= kMaxTextLength; };
    auto too_long = [&] { return raise(cx, RunError{kExprError, "string overflow", model_of(op), {a, b}}); };
    switch (op) {
        case Op::Add:
            // The larger count of decimals wins: 1.5 + 2.25 gives 3.75 with two. A count of -1
            // loses to any fixed one.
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
                // For "ab  " - "cd", end is 1 and blanks is 4 - 1 - 1 = 2, which gives "abcd  ". A
                // left text of blanks alone has no such position, and all of it moves behind. The
                // length stays the sum of both, which is what fits has tested.
                std::size_t end = l.find_last_not_of(' ');
                std::size_t blanks = end == std::string::npos ? l.size() : l.size() - end - 1;
                l.resize(l.size() - blanks);
                return Value(l + b.text() + std::string(blanks, ' '));
            }
            // The days from the right date to the left one, negative when the left is earlier. A
            // number minus a date has no case here and is a mismatch.
            if (a.is_date() && b.is_date()) return Value(a.date().jdn - b.date().jdn);
            if (a.is_date() && b.is_number()) return moved(a.date(), -b.num());
            return mismatch();
        case Op::Mul:
            if (numbers()) return product(a, b);
            return mismatch();
        case Op::Div:
            if (!numbers()) return mismatch();
            // Tested before dividing, since a floating-point division by zero would give an
            // infinity or a NaN and no error.
            if (b.num() == 0) return zero_divide();
            // The quotient takes its decimals from the settings, not from the operands.
            return computed_number(a.num() / b.num(), cx.rt.settings().decimals);
        case Op::Mod:
            if (!numbers()) return mismatch();
            if (b.num() == 0) return zero_divide();
            // fmod keeps the sign of the left operand, so -7 % 3 is -1 and not 2.
            return Value(std::fmod(a.num(), b.num()));
        case Op::Pow:
            if (numbers()) return Value(std::pow(a.num(), b.num()));
            return mismatch();
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Gt:
        case Op::Le:
        // With one NIL the test below compares false with "is it =": NIL = 5 is false and NIL <> 5
        // is true.
        case Op::Ge: {
            // NIL equals only NIL; it has no order.
            if ((a.is_undefined() || b.is_undefined()) && (op == Op::Eq || op == Op::Ne))
                return Value((a.is_undefined() && b.is_undefined()) == (op == Op::Eq));
            // A NIL that gets this far belongs to an ordering operator, since = and <> have
            // returned. Arrays and blocks are refused for all six operators; only == takes them.
            if (!same_kind(a, b) || a.is_array() || a.is_block() || a.is_undefined()) return mismatch();
            // One three-way result, negative, zero or positive, serves all six operators.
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
            // A NIL on one side is a plain false here and raises no mismatch, whatever the other
            // side is.
            if (a.is_undefined() || b.is_undefined()) return Value(a.is_undefined() && b.is_undefined());
            if (!same_kind(a, b)) return mismatch();
            return Value(values_identical(a, b));
        case Op::Contains:
            if (!(a.is_text() && b.is_text())) return mismatch();
            // The left text is sought in the right one: "an" $ "banana" is true. An empty left
            // text is found in any text.
            return Value(b.text().find(a.text()) != std::string::npos);
        case Op::And:
        case Op::Or:
            return mismatch();  // reached only with non-logical operands
    }
    return Value();
}

namespace {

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
struct Arithmetic : Binary {
    Value eval(Ctx& cx) const override {
        return evaluate(cx, [](Num a, Num b) {
            Num n = of(a, b);
            return Value::number(n.x, n.dec);
        });
    }
    // True means that the result is in n; false means that out points to a value that is no
    // number, or that needs the general treatment.
    bool number(Ctx& cx, Num& n, Value& scratch, const Value*& out) const override {
        if constexpr (LocalNumber) {
            if (const Value* v = local_number(cx, left_slot)) {
                n = of({v->num(), v->decimals()}, right_num);
                return true;
            }
            // Only the slot has been looked at so far, so starting over from the left operand
            // evaluates nothing twice.
            return any_number(cx, n, scratch, out);
        } else {
            Num a, b;
            if (!numbers(cx, a, b, scratch, out)) return false;
            n = of(a, b);
            return true;
        }
    }
    // Reads slots and literals only. On false nothing has been changed but n, and the caller can
    // still evaluate the whole expression the general way.
    bool quick_number(const LocalsView& locals, Num& n) const override {
        if constexpr (LocalNumber) {
            return local_and_number(O, locals, left_slot, right_num, n);
        } else {
            Num a, b;
            // Naming LocalVar:: makes this a direct call instead of a virtual one.
            if (!(left_local ? left_local->LocalVar::quick_number(locals, a) : l->quick_number(locals, a))) return false;
            if (right_is_number) b = right_num;
            else if (const Binary* f = right_local_number) {
                // Serves expressions such as "a * b + i * 2", whose left side is not a LOCAL: with
                // i = 4, b becomes 8 without a call through r.
                if (!local_and_number(f->op, locals, f->left_slot, f->right_num, b)) return false;
            } else if (!r->quick_number(locals, b)) {
                return false;
            }
            n = of(a, b);
            return true;
        }
    }

    // The same rules for numbers as in apply, and they have to stay in step, or a result would
    // depend on which path computed it. A product with an unfixed factor gets -1, and the sum of
    // decimals stops at 18: 10 and 12 give 18.
    static Num of(Num a, Num b) {
        if constexpr (O == Op::Add) return {a.x + b.x, std::max(a.dec, b.dec)};
        else if constexpr (O == Op::Sub) return {a.x - b.x, std::max(a.dec, b.dec)};
        else return {a.x * b.x, a.dec < 0 || b.dec < 0 ? -1 : std::min(a.dec + b.dec, 18)};
    }

private:
    [[gnu::noinline]] bool any_number(Ctx& cx, Num& n, Value& scratch, const Value*& out) const {
        Num a, b;
        if (!numbers(cx, a, b, scratch, out)) return false;
        n = of(a, b);
        return true;
    }
};

// A LOCAL and, on the right, a LOCAL and a numeric literal under the
// operator I ("n + i * 2"): its quick number reads both slots in one go,
// with no call. Everything else is Arithmetic's.
template <Op O, Op I>
struct LocalsArithmetic final : Arithmetic<O, false> {
    // The slot and the literal of the right-hand side, copied from its node by
    // make_locals_arithmetic; the left slot is set later by make_binary.
    std::size_t inner_slot = 0;
    Num inner_num{0, -1};
    bool quick_number(const LocalsView& locals, Num& n) const override {
        const std::size_t i = this->left_slot;
        // Both indexes are checked before either slot is read, as the view may hold fewer slots
        // than the expression names.
        if (i >= locals.size || inner_slot >= locals.size) return false;
        const Value& a = locals.slots[i];
        const Value& c = locals.slots[inner_slot];
        if (!a.is_number() || !c.is_number()) return false;
        // The right side comes first, with its own decimals: for n = 10 and i = 3, "n + i * 2"
        // makes b = 6 and then 16.
        const Num b = Arithmetic<I, false>::of({c.num(), c.decimals()}, inner_num);
        n = Arithmetic<O, false>::of({a.num(), a.decimals()}, b);
        return true;
    }
};

template <Op O>
std::unique_ptr<Binary> make_locals_arithmetic(Op inner, std::size_t slot, Num num) {
    // Generic, because inner_slot and inner_num belong to the concrete node type and can no longer
    // be reached once it is returned as a Binary.
    auto made = [&](auto n) -> std::unique_ptr<Binary> {
        n->inner_slot = slot;
        n->inner_num = num;
        return n;
    };
    // The inner node has passed is_local_and_number, so its operator is + - or *, and the default
    // stands for *.
    switch (inner) {
        case Op::Add: return made(std::make_unique<LocalsArithmetic<O, Op::Add>>());
        case Op::Sub: return made(std::make_unique<LocalsArithmetic<O, Op::Sub>>());
        default: return made(std::make_unique<LocalsArithmetic<O, Op::Mul>>());
    }
}

// = == <> < > <= >=, likewise.
template <Op O, bool LocalNumber>
struct Comparison final : Binary {
    Value eval(Ctx& cx) const override {
        return evaluate(cx, [](Num a, Num b) { return Value(of(a, b)); });
    }
    // 1 for true, 0 for false, and -1 when a side gives no number from the slots, which leaves the
    // decision to the general way.
    int quick_truth(const LocalsView& locals) const override {
        Num a, b;
        if constexpr (LocalNumber) {
            if (!left_local->LocalVar::quick_number(locals, a)) return -1;
            b = right_num;
        } else {
            if (!l->quick_number(locals, a) || !r->quick_number(locals, b)) return -1;
        }
        return of(a, b);
    }
    int truth(Ctx& cx, Value& scratch, const Value*& out) const override {
        if constexpr (LocalNumber) {
            // A LOCAL holding a number is decided from its slot alone; the literal was copied into
            // right_num when the node was built.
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
    // Between numbers = and == are the same test, so both end in the last branch.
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
        // The comma fixes the order: general must run before truth_of reads scratch.
        if (ta < 0) return general(cx, scratch, out), truth_of(scratch, out);
        // True when the left side settles it: .AND. with false compares true with false, .OR. with
        // true compares false with true. The right side is then not evaluated, and the left side's
        // truth is the answer.
        if ((op == Op::And) != (ta == 1)) return ta;
        int tb = r->truth(cx, scratch, out);
        if (tb >= 0) return tb;
        // The left operand is made again from ta, since evaluating the right side may have
        // overwritten scratch. apply has no logical case, so this raises a mismatch and the
        // handler's answer is tested.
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
        // .NOT. yields no number from a number, so it takes the general way through eval.
        if (op == UOp::Not) return Node::number(cx, n, scratch, out);
        if (operand->number(cx, n, scratch, out)) {
            if (op == UOp::Neg) n.x = -n.x;
            return true;
        }
        // out may point to scratch itself; of has finished reading it before the assignment
        // replaces it.
        scratch = of(cx, *out);
        out = &scratch;
        return false;
    }
    // There is no case for .NOT. here; make_unary leaves quick false for it.
    bool quick_number(const LocalsView& l, Num& n) const override {
        if (!operand->quick_number(l, n)) return false;
        if (op == UOp::Neg) n.x = -n.x;
        return true;
    }
    int truth(Ctx& cx, Value& scratch, const Value*& out) const override {
        if (op != UOp::Not) return Node::truth(cx, scratch, out);
        int t = operand->truth(cx, scratch, out);
        // Only 0 and 1 are turned round; -1 means that the operand was no logical.
        if (t >= 0) return !t;
        scratch = of(cx, *out);
        // The handler's logical answer stands for the result of .NOT. and is not negated again.
        if (scratch.is_logical()) return scratch.logical();
        out = &scratch;
        return -1;
    }

private:
    // A number keeps its decimals under either sign. An operand that does not suit the operator is
    // reported once.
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

// The node type of an arithmetic or comparison operator, with or without
// the fast path of a LOCAL and a number.
template <template <Op, bool> class Kind, Op O>
std::unique_ptr<Binary> make_of(bool local_number) {
    // Turns a choice known only when the tree is built into a template argument, so the node need
    // not test it on each run.
    if (local_number) return std::make_unique<Kind<O, true>>();
    return std::make_unique<Kind<O, false>>();
}

}  // namespace

// The raw pointers taken here stay valid after l and r are moved into the node, because moving a
// unique_ptr leaves the object where it is. The node then owns both operands for as long as it
// keeps the pointers.
NodePtr make_binary(Op op, NodePtr l, NodePtr r) {
    const auto* left_local = dynamic_cast<const LocalVar*>(l.get());
    const auto* right_literal = dynamic_cast<const Literal*>(r.get());
    const bool local_number = left_local && left_local->depth == 0 && right_literal && right_literal->v.is_number();
    const auto* rb = dynamic_cast<const Binary*>(r.get());
    // Kept only when the right side is itself a LOCAL with a numeric literal; later uses of rb
    // rely on that.
    if (rb && !rb->is_local_and_number()) rb = nullptr;
    // "n + i * 2": both sides read from the slots in one node.
    const bool locals = left_local && left_local->depth == 0 && rb;
    // local_number and locals cannot both be true, as the right operand is either a Literal or a
    // Binary. Only + - * look at locals.
    std::unique_ptr<Binary> n;
    switch (op) {
        case Op::Add:
            n = locals ? make_locals_arithmetic<Op::Add>(rb->op, rb->left_slot, rb->right_num)
                       : make_of<Arithmetic, Op::Add>(local_number);
            break;
        case Op::Sub:
            n = locals ? make_locals_arithmetic<Op::Sub>(rb->op, rb->left_slot, rb->right_num)
                       : make_of<Arithmetic, Op::Sub>(local_number);
            break;
        case Op::Mul:
            n = locals ? make_locals_arithmetic<Op::Mul>(rb->op, rb->left_slot, rb->right_num)
                       : make_of<Arithmetic, Op::Mul>(local_number);
            break;
        case Op::Eq: n = make_of<Comparison, Op::Eq>(local_number); break;
        case Op::ExactEq: n = make_of<Comparison, Op::ExactEq>(local_number); break;
        case Op::Ne: n = make_of<Comparison, Op::Ne>(local_number); break;
        case Op::Lt: n = make_of<Comparison, Op::Lt>(local_number); break;
        case Op::Gt: n = make_of<Comparison, Op::Gt>(local_number); break;
        case Op::Le: n = make_of<Comparison, Op::Le>(local_number); break;
        case Op::Ge: n = make_of<Comparison, Op::Ge>(local_number); break;
        case Op::And: case Op::Or: n = std::make_unique<Logic>(); break;
        // Division, modulo, power and $ have no shortcut of their own and use the plain node.
        default: n = std::make_unique<Binary>(); break;
    }
    // A hint and no promise: + also joins texts and moves dates, so users of the flag must still
    // handle a value that is no number.
    n->computes_numbers = op == Op::Add || op == Op::Sub || op == Op::Mul;
    // Has to be read before the operands are moved away below, when l and r become null. One side
    // that is not quick makes the whole expression not quick.
    n->quick = n->computes_numbers && l->quick && r->quick;
    n->right_local_number = rb;
    n->op = op;
    n->l = std::move(l);
    n->r = std::move(r);
    // Asked through n->r, since r itself is empty after the move.
    n->right_pure = n->r->pure();
    n->left_local = left_local;
    // Set for a LOCAL of any depth; it is local_number and locals that demand depth 0.
    if (left_local) n->left_slot = static_cast<std::size_t>(left_local->index);
    if (right_literal) {
        // Points at the value inside the literal node, which n->r now owns.
        n->right_literal = &right_literal->v;
        if (right_literal->v.is_number()) {
            n->right_is_number = true;
            n->right_num = {right_literal->v.num(), right_literal->v.decimals()};
        }
    }
    return n;
}

// A null root is allowed and gives null. The node returned is a comparison with two quick sides,
// so its quick_truth can be asked before the general way is tried.
const Node* quick_condition(const Node* root) {
    const auto* b = dynamic_cast<const Binary*>(root);
    if (!b || !b->l->quick || !b->r->quick) return nullptr;
    // + - * can have two quick sides as well but give no truth value, so only the comparisons
    // pass.
    switch (b->op) {
        case Op::Eq: case Op::ExactEq: case Op::Ne: case Op::Lt: case Op::Gt: case Op::Le: case Op::Ge: return b;
        default: return nullptr;
    }
}

NodePtr make_unary(UOp op, NodePtr x) {
    auto n = std::make_unique<Unary>();
    n->op = op;
    // Only negation is marked; a unary plus hands its operand on and stays unmarked.
    n->computes_numbers = op == UOp::Neg;
    // Read before x is moved into the node on the next line.
    n->quick = op != UOp::Not && x->quick;
    n->operand = std::move(x);
    return n;
}

}  // namespace vk::expr
