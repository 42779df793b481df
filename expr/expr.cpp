#include "expr/expr.h"

#include "core/errors.h"
#include "expr/expr_tree.h"
#include "core/runtime.h"

namespace vk {

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Expression Expression::parse_with(std::string_view text, const NameScope* scope, bool prefix, bool statement) {
    Expression e;
    try {
        expr::Parsed p = expr::parse_text(text, scope, prefix, statement);
        e.root_ = std::move(p.root);
        e.used_ = p.used;
        e.calls_ = std::move(p.calls);
    } catch (const expr::SyntaxError& err) {
        e.error_ = err.message;
        e.error_offset_ = err.offset;
        e.root_.reset();
    }
    e.text_ = std::string(text.substr(0, e.root_ ? e.used_ : text.size()));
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
        raise_error(rt, RunError{kMiscError, "expression error", text_, {}});
        throw QuitSignal{1, "velkan: expression error: " + text_};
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
    if (t < 0 && out != &other) other = *out;
    return t;
}

bool Expression::assignable() const { return root_ && root_->assignable() && !root_->parenthesized; }

bool Expression::by_reference() const { return root_ && root_->is_name() && !root_->parenthesized; }

std::string Expression::variable_name() const { return root_ && !root_->parenthesized ? root_->memvar_name() : ""; }

void Expression::assign(Runtime& rt, Value v) const {
    if (!assignable()) {
        raise_error(rt, RunError{kMiscError, "expression error", text_, {}});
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
        Value v = e.root_->eval(cx);
        return std::string(1, v.letter());
    } catch (const expr::ProbeFailure&) {
        return "U";
    }
}

void release_frame(FramePtr& frame) noexcept {
    if (!frame) return;
    long kept_by_own_blocks = 0;
    for (const Value& v : frame->slots)
        if (v.is_block() && v.block().use_count() == 1 && v.block()->outer == frame) ++kept_by_own_blocks;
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
    for (std::size_t i = 0; i < args.size() && i < frame->slots.size(); ++i) frame->slots[i] = args[i];
    FrameScope scope(rt, std::move(frame));
    expr::Ctx cx{rt, false};
    Value v;
    for (const auto& e : code.body) v = e->eval(cx);
    return v;
}

Value eval_block(Runtime& rt, const Value& block, const Args& args) {
    Value b = block;
    // A block from the handler is evaluated; any other answer is the result.
    if (!b.is_block()) b = raise_error(rt, RunError{kExprError, "type mismatch", "EVAL(_1)", {b}});
    return b.is_block() ? eval_block(rt, *b.block(), args) : b;
}

}  // namespace vk
