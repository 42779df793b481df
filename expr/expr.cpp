/*
 * Parses text into a tree kept in a shared form and passes each evaluation to the tree's root with
 * a context made for that call. Copies share the form, while root_ is a bare pointer into it, so
 * the two must be set, moved and cleared together. A failed parse keeps its text and error but has
 * no root, which the evaluating methods test first. Macro text, TYPE and code blocks build on the
 * same trees, and release_frame breaks the cycles that blocks and frames can form.
 */
#include "expr/expr.h"

#include "core/errors.h"
#include "expr/expr_tree.h"
#include "core/runtime.h"

namespace vk {

// The result of one parse and the owner of its tree. parse_with fills it in; afterwards it is held
// as const, which is what lets copies share it.
struct Expression::Form {
    std::string text;
    std::string error;
    std::size_t error_offset = 0;
    std::size_t used = 0;
    std::vector<CallSite> calls;
    std::unique_ptr<expr::Node> root;
};

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;
// A defaulted move would copy root_ and leave the source pointing into a form it no longer holds,
// so the source's pointer is cleared by hand.
Expression::Expression(Expression&& o) noexcept : form_(std::move(o.form_)), root_(o.root_) { o.root_ = nullptr; }
Expression& Expression::operator=(Expression&& o) noexcept {
    form_ = std::move(o.form_);
    root_ = o.root_;
    o.root_ = nullptr;
    return *this;
}

namespace {
// The accessors return references, so an expression that was never parsed needs lasting empty
// objects to refer to.
const std::string kNoText;
const std::vector<CallSite> kNoCalls;
}  // namespace

const std::string& Expression::error() const { return form_ ? form_->error : kNoText; }
std::size_t Expression::error_offset() const { return form_ ? form_->error_offset : 0; }
const std::string& Expression::text() const { return form_ ? form_->text : kNoText; }
std::size_t Expression::used() const { return form_ ? form_->used : 0; }
const std::vector<CallSite>& Expression::calls() const { return form_ ? form_->calls : kNoCalls; }

Expression Expression::parse_with(std::string_view text, const NameScope* scope, bool prefix, bool statement) {
    auto form = std::make_shared<Form>();
    try {
        expr::Parsed p = expr::parse_text(text, scope, prefix, statement);
        form->root = std::move(p.root);
        form->used = p.used;
        form->calls = std::move(p.calls);
    } catch (const expr::SyntaxError& err) {
        form->error = err.message;
        form->error_offset = err.offset;
        form->root.reset();
    }
    // After a success only the part used is kept: if 3 bytes of "a+1, 2" were taken, the text is
    // "a+1". After a failure the whole text stays, for the error message.
    form->text = std::string(text.substr(0, form->root ? form->used : text.size()));
    Expression e;
    e.root_ = form->root.get();
    e.form_ = std::move(form);
    return e;
}

Expression Expression::parse(std::string_view text, const NameScope* scope) {
    return parse_with(text, scope, false, false);
}

Expression Expression::parse_prefix(std::string_view text, const NameScope* scope) {
    return parse_with(text, scope, true, false);
}

Expression Expression::parse_statement(std::string_view text, const NameScope* scope) {
    return parse_with(text, scope, true, true);
}

Value Expression::eval(Runtime& rt) const {
    if (!root_) {
        raise_error(rt, RunError{kMiscError, "expression error", text(), {}});
        // raise_error may return, but there is no tree to take a value from, so the run ends here.
        // assign, which owes no value, just returns instead.
        throw QuitSignal{1, "velkan: expression error: " + text()};
    }
    expr::Ctx cx{rt, false};
    return root_->eval(cx);
}

void Expression::eval_into(Runtime& rt, Value& out) const {
    if (!root_) {
        out = eval(rt);
        return;
    }
    expr::Ctx cx{rt, false};
    expr::evaluate_into(cx, *root_, out);
}

int Expression::truth(Runtime& rt, Value& other) const {
    if (!root_) {
        other = eval(rt);
        return -1;
    }
    expr::Ctx cx{rt, false};
    const Value* out;
    int t = root_->truth(cx, other, out);
    // The tree may answer with a pointer to a value kept elsewhere. It is copied so that the
    // caller finds a non-logical value in other in either case.
    if (t < 0 && out != &other) other = *out;
    return t;
}

// Parentheses turn a name into a mere value: (x) can be neither assigned to nor passed by
// reference.
bool Expression::assignable() const { return root_ && root_->assignable() && !root_->parenthesized; }

bool Expression::by_reference() const { return root_ && root_->is_name() && !root_->parenthesized; }

std::string Expression::variable_name() const { return root_ && !root_->parenthesized ? root_->memvar_name() : ""; }

void Expression::assign(Runtime& rt, Value v) const {
    if (!assignable()) {
        raise_error(rt, RunError{kMiscError, "expression error", text(), {}});
        return;
    }
    expr::Ctx cx{rt, false};
    root_->assign(cx, std::move(v));
}

bool Expression::is_safe(const Procedures& procs) const { return root_ && root_->safe(procs); }

Value* Expression::place(Runtime& rt) const {
    if (!root_ || root_->parenthesized) return nullptr;
    expr::Ctx cx{rt, false};
    return root_->place(cx);
}

void Expression::run(Runtime& rt) const {
    if (!root_) {
        eval(rt);
        return;
    }
    expr::Ctx cx{rt, false};
    root_->run(cx);
}

Value evaluate_text(Runtime& rt, std::string_view text) { return Expression::parse(text).eval(rt); }

std::string type_of_text(Runtime& rt, std::string_view text) {
    Expression e = Expression::parse(text);
    if (!e.ok()) return "UE";
    expr::Ctx cx{rt, true};
    try {
        Value v = e.root()->eval(cx);
        return std::string(1, v.letter());
    } catch (const expr::ProbeFailure&) {
        // Text that parses but fails while being probed gives "U". Only ProbeFailure is caught;
        // any other exception passes through to the caller.
        return "U";
    }
}

void release_frame(FramePtr& frame) noexcept {
    if (!frame) return;
    long kept_by_own_blocks = 0;
    for (const Value& v : frame->slots)
        if (v.is_block() && v.use_count() == 1 && v.block().use_count() == 1 && v.block()->outer == frame) ++kept_by_own_blocks;
    // The count must be the caller's own reference plus one for each block found above. With two
    // such blocks, 3 means nothing else holds the frame and it is emptied; 4 means something still
    // uses it. A block that is also held elsewhere is not counted, though its reference to the
    // frame is, so the frame then keeps its slots.
    if (kept_by_own_blocks > 0 && frame.use_count() == 1 + kept_by_own_blocks) {
        // Moved out first: a block's end lets go of the frame while it is emptied.
        std::vector<Value> slots = std::move(frame->slots);
        frame->slots.clear();
    }
    frame.reset();
}

Value eval_block(Runtime& rt, const Block& b, const Args& args) {
    // Blocks that evaluate blocks (or themselves) without end.
    if (rt.nesting().too_deep()) return rt.nesting().raise(rt, "too many nested calls", "EVAL");
    const expr::BlockCode& code = *b.code;
    auto frame = std::make_shared<LocalFrame>(static_cast<std::size_t>(code.params), b.outer);
    // Surplus arguments are dropped and parameters without one keep the slot's initial value: with
    // two parameters and three arguments, the third is ignored.
    for (std::size_t i = 0; i < args.size() && i < frame->slots.size(); ++i) frame->slots[i] = args[i];
    FrameScope scope(rt, std::move(frame));
    expr::Ctx cx{rt, false};
    Value v;
    // Every expression is evaluated for its effect, but only the last value survives.
    for (const auto& e : code.body) v = e->eval(cx);
    return v;
}

Value eval_block(Runtime& rt, const Value& block, const Args& args) {
    // The copy keeps the block alive while it runs, even if its body overwrites the variable it
    // came from.
    Value b = block;
    // A block from the handler is evaluated; any other answer is the result.
    if (!b.is_block()) b = raise_error(rt, RunError{kExprError, "type mismatch", "EVAL(_1)", {b}});
    return b.is_block() ? eval_block(rt, *b.block(), args) : b;
}

}  // namespace vk
