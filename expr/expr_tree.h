// The tree an expression is parsed into, shared by its parser and its
// evaluation. Outside runtime/ only the interpreter's statements include it,
// for the inline evaluations at its end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "expr/expr.h"
#include "core/procedures.h"
#include "core/runtime.h"
#include "formats/value.h"

namespace vk::expr {

// TYPE() evaluates with errors turned into this instead of a handler call.
struct ProbeFailure {};

struct Ctx {
    Runtime& rt;
    bool probe;
    unsigned raises = 0;  // handler calls so far: they may have moved lent values
};

Value raise(Ctx& cx, RunError e);
// Asks the undefined-identifier handler: true tries again, false ends the run.
void undefined(Ctx& cx, const std::string& info, const std::string& shown);

// A number as arithmetic carries it between nodes, without a Value: its
// decimals are those its text form would show (-1: as many as it needs).
struct Num {
    double x;
    int dec;
};

struct Node {
    virtual ~Node() = default;
    virtual Value eval(Ctx& cx) const = 0;
    // The value when it is a number, with no Value built: true with n set.
    // Otherwise false, and `out` points at the value, lent as value() lends it.
    virtual bool number(Ctx& cx, Num& n, Value& scratch, const Value*& out) const;
    // The value as a condition: 1 or 0 for a logical; -1 for any other
    // value, with `out` pointing at it as number() does.
    virtual int truth(Ctx& cx, Value& scratch, const Value*& out) const;
    // The value in place, for nodes that hold or name one (saves a copy in
    // operators); the others evaluate into scratch and return that.
    virtual const Value& value(Ctx& cx, Value& scratch) const {
        scratch = eval(cx);
        return scratch;
    }
    // True when evaluating runs no code that could declare variables or
    // move a record (short of an error handler).
    virtual bool pure() const { return false; }
    // True when evaluating it can only read: every function it calls is
    // registered safe. A kind of node that does not say so is unsafe.
    virtual bool safe(const Procedures&) const { return false; }
    // Places a value can be stored in: variables, fields, elements, macros.
    virtual bool assignable() const { return false; }
    virtual void assign(Ctx&, Value) const {}
    // The variable itself where it can be reached without a copy (a LOCAL,
    // a STATIC, a memory variable); null otherwise.
    virtual Value* place(Ctx&) const { return nullptr; }
    // Evaluated for its effect alone (a statement): no result is kept.
    virtual void run(Ctx& cx) const { eval(cx); }
    // A plain name (passed by reference by DO ... WITH and @name).
    virtual bool is_name() const { return false; }
    virtual std::string memvar_name() const { return ""; }

    // The number when the node is quick (below): true with n set; false,
    // with nothing changed, when a LOCAL it reads holds no number, and the
    // general number() then gives the value or the error.
    virtual bool quick_number(const LocalsView&, Num&) const { return false; }
    // The same for a comparison of quick numbers: 1 or 0; -1, with nothing
    // changed, when a LOCAL it reads holds no number (truth() then gives
    // the value or the error).
    virtual int quick_truth(const LocalsView&) const { return -1; }

    bool parenthesized = false;
    // Computes numbers (+ - * and a minus sign): evaluate_into() takes its
    // number() rather than a Value.
    bool computes_numbers = false;
    // Made only of LOCALs of the frame being run, numeric literals and
    // + - * and a minus sign: it reads nothing else and runs no code.
    bool quick = false;
};
using NodePtr = std::unique_ptr<Node>;

// The node's value stored in out: a computed number without going through
// a Value, any other value whole (a field's number keeps its width).
inline void evaluate_into(Ctx& cx, const Node& node, Value& out) {
    if (node.computes_numbers) {
        Num n;
        if (node.quick && node.quick_number(cx.rt.locals(), n)) return out.set_number(n.x, n.dec);
        const Value* other;
        if (node.number(cx, n, out, other)) out.set_number(n.x, n.dec);
        else if (other != &out) out = *other;
        return;
    }
    const Value& v = node.value(cx, out);
    if (&v != &out) out = v;
}

// `local := value` with a quick value: the number goes into the slot,
// read and written with nothing run between. False, with nothing done,
// when the value is no number or the slot holds a text (appended to in
// place): the assignment then runs the general way.
inline bool assign_quick(const LocalsView& l, std::size_t slot, const Node& value) {
    Num n;
    if (slot >= l.size || l.slots[slot].is_text() || !value.quick_number(l, n)) return false;
    l.slots[slot].set_number(n.x, n.dec);
    return true;
}
// The slot and value of an assignment of that form; null value otherwise.
struct QuickAssignment {
    std::size_t slot = 0;
    const Node* value = nullptr;
};
QuickAssignment quick_assignment(const Node* root);
// The root when it compares quick numbers ("n < 2"); null otherwise.
const Node* quick_condition(const Node* root);
// The slot of the root when it is a LOCAL of the frame being run; -1 otherwise.
long local_slot(const Node* root);

// The body of a code block: its parameters are the first slots of its frame.
struct BlockCode {
    int params = 0;
    std::vector<NodePtr> body;
    std::string text;  // as written
};

enum class Op { Add, Sub, Mul, Div, Mod, Pow, Eq, ExactEq, Ne, Lt, Gt, Le, Ge, Contains, And, Or };
enum class UOp { Not, Neg, Plus };

// The result of a binary operation; operands that do not fit raise an error.
Value apply(Ctx& cx, Op op, const Value& a, const Value& b);

// Node makers for the parser; their types live with their evaluation.
NodePtr make_literal(Value v);
// A text literal; one with "&name" in it puts the variable's text there when evaluated.
NodePtr make_text(std::string text);
NodePtr make_variable(std::string name);
// A name declared MEMVAR: the memory variable alone, never a field.
NodePtr make_memvar(std::string name);
NodePtr make_local(int depth, int index, std::string name);
NodePtr make_static(std::shared_ptr<Value> cell, std::string name);
NodePtr make_alias_field(std::string alias, std::string name);
NodePtr make_area_field(NodePtr area, std::string name);
NodePtr make_alias_expr(std::string alias, NodePtr inner);
NodePtr make_call(std::string name, std::vector<NodePtr> args, std::vector<bool> by_ref);
NodePtr make_subscript(NodePtr base, NodePtr index);
NodePtr make_binary(Op op, NodePtr l, NodePtr r);
NodePtr make_unary(UOp op, NodePtr x);
NodePtr make_array(std::vector<NodePtr> items);
NodePtr make_block(std::shared_ptr<const BlockCode> code);
NodePtr make_assign(NodePtr target, NodePtr value);
NodePtr make_compound(Op op, NodePtr target, NodePtr value);  // +=, -=, ...
NodePtr make_incdec(NodePtr target, int delta, bool prefix);
// &name (name's value plus suffix as text) or &(expr): parsed and evaluated
// when reached, with no LOCALs in view.
NodePtr make_macro(NodePtr text_source, std::string suffix);

// Parses text into a tree; used is set to the bytes taken. Throws on error.
struct SyntaxError {
    std::string message;
    std::size_t offset;
};
struct Parsed {
    NodePtr root;
    std::size_t used = 0;
    std::vector<CallSite> calls;
};
Parsed parse_text(std::string_view text, const NameScope* scope, bool prefix, bool statement);

}  // namespace vk::expr

namespace vk::expr {
// IIF(c, a, b): only the branch taken is evaluated.
NodePtr make_iif(NodePtr c, NodePtr a, NodePtr b);
// A top-level "x = v" of a statement, turned into the assignment it means;
// anything else comes back as it was.
NodePtr statement_assignment(NodePtr root);
}  // namespace vk::expr

namespace vk::expr {
// (a, b, c): evaluated in turn, the value of the last.
NodePtr make_sequence(std::vector<NodePtr> parts);
}  // namespace vk::expr

namespace vk::expr {
// Expression::truth, eval_into and run inline, for the statements of a
// program that test a condition, give a value or stand alone each time they
// run (IF, RETURN, an assignment): no call into the library before the
// node's own.
inline int truth_inline(const Expression& e, Runtime& rt, Value& other) {
    const Node* root = e.root();
    if (!root) return e.truth(rt, other);
    Ctx cx{rt, false};
    const Value* out;
    int t = root->truth(cx, other, out);
    if (t < 0 && out != &other) other = *out;
    return t;
}
inline void run_inline(const Expression& e, Runtime& rt) {
    const Node* root = e.root();
    if (!root) return e.run(rt);
    Ctx cx{rt, false};
    root->run(cx);
}
inline void eval_into_inline(const Expression& e, Runtime& rt, Value& out) {
    const Node* root = e.root();
    if (!root) return e.eval_into(rt, out);
    Ctx cx{rt, false};
    evaluate_into(cx, *root, out);
}
}  // namespace vk::expr
