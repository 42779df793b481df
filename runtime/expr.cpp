/*
 * Turns the text of an expression into a tree of nodes and evaluates that tree. The Lexer cuts the
 * text into tokens, the Parser builds the nodes by recursive descent, and eval walks them with one
 * Ctx passed down by reference. When an operand or a name does not fit, a node calls raise and
 * uses the handler's answer as its result, as a new operand, or as leave to try again. A syntax
 * error is stored at parsing and reported only by eval. type_of_text runs the same tree in probe
 * mode, where the first raise ends the evaluation.
 */
#include "runtime/expr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "formats/dates.h"
#include "formats/numtext.h"
#include "formats/textfns.h"
#include "runtime/errors.h"
#include "runtime/memvars.h"
#include "runtime/runtime.h"

namespace vk {

namespace expr {

// TYPE() evaluates with errors turned into this instead of a handler call.
struct ProbeFailure {};

// The state of one evaluation. All nodes of the tree share it, so a Binary node can see that a
// handler ran somewhere below it.
struct Ctx {
    Runtime& rt;
    bool probe;
    unsigned raises = 0;  // handler calls so far: they may have moved lent values
};

// In probe mode this leaves by exception before any handler runs. Otherwise it counts the call and
// hands back the handler's answer, and the calling node decides what that answer replaces.
Value raise(Ctx& cx, RunError e) {
    if (cx.probe) throw ProbeFailure{};
    ++cx.raises;
    return raise_error(cx.rt, std::move(e));
}

struct Node {
    virtual ~Node() = default;
    virtual Value eval(Ctx& cx) const = 0;
    // The value in place, for nodes that hold or name one; saves a copy
    // in operators. scratch may receive it when it cannot be lent.
    virtual const Value* peek(Ctx&, Value&) const { return nullptr; }
    // True when evaluating runs no code that could declare variables or
    // move a record (short of an error handler).
    virtual bool pure() const { return false; }
    // True when evaluating it can only read: every function it calls is
    // registered safe. A kind of node that does not say so is unsafe.
    virtual bool safe(const Procedures&) const { return false; }
    // The result refers either to storage owned elsewhere or to scratch, so scratch must live as
    // long as the result is used. A caller can tell the two apart by comparing addresses, as
    // Binary does.
    const Value& value(Ctx& cx, Value& scratch) const {
        if (const Value* v = peek(cx, scratch)) return *v;
        scratch = eval(cx);
        return scratch;
    }
};
using NodePtr = std::unique_ptr<Node>;

struct Literal : Node {
    Value v;
    explicit Literal(Value x) : v(std::move(x)) {}
    Value eval(Ctx&) const override { return v; }
    // The lent value belongs to the tree, so it stays put for as long as the tree lives.
    const Value* peek(Ctx&, Value&) const override { return &v; }
    bool pure() const override { return true; }
    bool safe(const Procedures&) const override { return true; }
};

// Asks the undefined-identifier handler: true tries again, false ends the run.
void undefined(Ctx& cx, const std::string& info, const std::string& shown) {
    // Coming back from here means "look again", so callers sit in endless loops that end by
    // finding the thing or by an exception. In probe mode raise throws and the answer is not
    // looked at.
    Value again = raise(cx, RunError{kUndefError, info, "_1", {Value(shown)}});
    if (!again.logical()) throw QuitSignal{1, "velkan: " + info + " " + shown};
}

// The key is worked out once, when the tree is built, so that evaluating needs only the lookup.
// The name is kept as written for the error message.
struct Variable : Node {
    std::string name, key;
    explicit Variable(std::string n) : name(std::move(n)), key(memvar_key(name)) {}
    Value eval(Ctx& cx) const override {
        Value scratch;
        // peek returns a pointer or throws, so there is no null to guard against here. The value
        // is copied out before scratch goes away.
        return *peek(cx, scratch);
    }
    const Value* peek(Ctx& cx, Value& scratch) const override {
        for (;;) {
            if (const Value* v = cx.rt.vars().lookup_key(key, scratch)) return v;
            undefined(cx, "undefined identifier", name);
        }
    }
    // A lookup runs no program code unless the name is missing and the handler is called, and
    // Binary watches for that case through the raises count.
    bool pure() const override { return true; }
    bool safe(const Procedures&) const override { return true; }
};

// Reads alias->name: from the memory variables when the alias key is M or MEMVAR, otherwise
// through the field access, if there is one. A missing variable, field or field access asks the
// handler and then looks again. It lends nothing, so operators work on a copy.
struct AliasField : Node {
    std::string alias, name, alias_key, key;
    AliasField(std::string a, std::string n)
        : alias(std::move(a)), name(std::move(n)), alias_key(memvar_key(alias)), key(memvar_key(name)) {}
    Value eval(Ctx& cx) const override {
        for (;;) {
            Value out;
            if (alias_key == "M" || alias_key == "MEMVAR") {
                if (Value* v = cx.rt.vars().find_var(key)) return *v;
            } else if (FieldAccess* f = cx.rt.vars().field_access()) {
                if (f->get_alias_field(alias_key, key, out)) return out;
            }
            undefined(cx, "undefined identifier", alias + "->" + name);
        }
    }
    bool safe(const Procedures&) const override { return true; }
};

// Evaluates the arguments from left to right, once, and only then looks for the procedure. When
// the handler asks for another try, the same values are used again, so side effects of the
// arguments are not repeated.
struct Call : Node {
    std::string name;
    std::vector<NodePtr> args;
    Value eval(Ctx& cx) const override {
        Args values;
        values.reserve(args.size());
        for (auto& a : args) values.push_back(a->eval(cx));
        for (;;) {
            if (const Procedure* p = cx.rt.procs().find(name)) return (*p)(values);
            undefined(cx, "missing EXTERNAL", name);
        }
    }
    bool safe(const Procedures& p) const override {
        // A registered safe function is not enough: f(g(x)) is safe only if both f and g are.
        return p.is_safe(name) && std::all_of(args.begin(), args.end(), [&](const NodePtr& a) { return a->safe(p); });
    }
};

// Picks one array element, asking the handler until base and index fit. The base is checked first,
// so a bad index is reported only once there is an array to index.
struct Subscript : Node {
    NodePtr base, index;
    Value eval(Ctx& cx) const override {
        Value b = base->eval(cx);
        Value i = index->eval(cx);
        for (;;) {
            if (!b.is_array()) {
                undefined(cx, "not an array", "");
                // The handler may have put an array into the variable, so the base is evaluated
                // afresh. The index keeps its value.
                b = base->eval(cx);
                continue;
            }
            // An index that is not a number becomes 0, which is below the first subscript and so
            // takes the range error path.
            double n = i.is_number() ? i.num() : 0;
            std::size_t size = b.arr().size();
            // Subscripts count from 1 and fractions are cut off: with 3 elements, 2.9 picks the
            // second one, while 3.1 is out of range.
            if (n >= 1 && n <= static_cast<double>(size)) return b.arr()[static_cast<std::size_t>(n) - 1];
            // The answer becomes the new index and is checked in the next round like the first
            // one.
            i = raise(cx, RunError{kExprError, "subscript range", "_1[_2]", {b, i}});
        }
    }
    bool safe(const Procedures& p) const override { return base->safe(p) && index->safe(p); }
};

enum class Op { Add, Sub, Mul, Div, Mod, Pow, Eq, ExactEq, Ne, Lt, Gt, Le, Ge, Contains, And, Or };

// The operation as a pattern for the error handler, with _1 and _2 standing for the operands that
// RunError carries beside it.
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

// Texts match each other even if their type() values differ; other values must have the same
// type().
bool same_kind(const Value& a, const Value& b) {
    if (a.is_text() && b.is_text()) return true;
    return a.type() == b.type();
}

// The result of a binary operation, or nullopt-equivalent (Undefined) with
// `mismatch` set when the operand types do not fit.
Value apply(Ctx& cx, Op op, const Value& a, const Value& b) {
    // The handler's answer is returned as the result of the whole operation. Unlike in Unary, the
    // operands are not replaced and tried again.
    auto mismatch = [&] { return raise(cx, RunError{kExprError, "type mismatch", model_of(op), {a, b}}); };
    auto zero_divide = [&] { return raise(cx, RunError{kExprError, "zero divide", model_of(op), {a, b}}); };
    auto numbers = [&] { return a.is_number() && b.is_number(); };
    // A date moved by days: beyond the calendar it is an error whose
    // answer stands for the result.
    auto moved = [&](Date d, double days) {
        Date r = date_moved(d, days);
        // Only a real date that turns empty by the move is an error. A date that was empty to
        // begin with passes through without one.
        return r.empty() && !d.empty() ? raise(cx, RunError{kExprError, "date out of range", model_of(op), {a, b}}) : Value(r);
    };
    // Tested before the joined text is built. A result of exactly kMaxTextLength bytes still fits.
    auto fits = [&] { return a.text().size() + b.text().size() <= kMaxTextLength; };
    auto too_long = [&] { return raise(cx, RunError{kExprError, "string overflow", model_of(op), {a, b}}); };
    // Affects =, <> and the ordering operators through compare_values; == does not look at it.
    bool exact = cx.rt.settings().on(Setting::Exact);
    switch (op) {
        case Op::Add:
            // The result carries the larger number of decimals: 1.5 + 2.25 is 3.75 with 2
            // decimals.
            if (numbers()) return Value::number(a.num() + b.num(), std::max(a.decimals(), b.decimals()));
            if (a.is_text() && b.is_text()) {
                if (!fits()) return too_long();
                std::string out;
                out.reserve(a.text().size() + b.text().size());
                out.append(a.text()).append(b.text());
                return Value(std::move(out));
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
                // For "AB  " the last non-blank is at 1, so blanks = 4 - 1 - 1 = 2, and "AB  " -
                // "CD" gives "ABCD  ". A left text of blanks only has no such place, and all of it
                // moves. The total length stays the sum of both.
                std::size_t blanks = end == std::string::npos ? l.size() : l.size() - end - 1;
                l.resize(l.size() - blanks);
                return Value(l + b.text() + std::string(blanks, ' '));
            }
            // Two dates give the number of days between them, negative when the left one is
            // earlier. A number minus a date has no meaning here and ends as a mismatch.
            if (a.is_date() && b.is_date()) return Value(a.date().jdn - b.date().jdn);
            if (a.is_date() && b.is_number()) return moved(a.date(), -b.num());
            return mismatch();
        case Op::Mul:
            if (numbers()) return Value(a.num() * b.num());
            return mismatch();
        case Op::Div:
            if (!numbers()) return mismatch();
            // Checked before dividing, so the handler is asked for an answer instead of an
            // infinity or a NaN getting into the program's values.
            if (b.num() == 0) return zero_divide();
            return Value(a.num() / b.num());
        case Op::Mod:
            if (!numbers()) return mismatch();
            if (b.num() == 0) return zero_divide();
            // The result takes the sign of the left operand: -7 % 3 gives -1, not 2.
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
            // Arrays and undefined values have no order, so even two of the same type are refused
            // here. The == operator below does accept them.
            if (!same_kind(a, b) || a.is_array() || a.is_undefined()) return mismatch();
            // One three-way comparison serves all six operators: negative means less, zero equal,
            // positive greater.
            int c = compare_values(a, b, exact);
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
            if (!same_kind(a, b)) return mismatch();
            return Value(values_identical(a, b));
        case Op::Contains:
            if (!(a.is_text() && b.is_text())) return mismatch();
            // Asks whether the left text occurs inside the right one. An empty left text is found
            // at position 0, so the answer is true.
            return Value(b.text().find(a.text()) != std::string::npos);
        case Op::And:
        case Op::Or:
            return mismatch();  // reached only with non-logical operands
    }
    return Value();
}

// Evaluates the left side, then the right one, and applies the operator. To save copies it works
// on lent values, so most of the code here makes sure that a lent left value is still there after
// the right side has run.
struct Binary : Node {
    Op op;
    NodePtr l, r;
    bool pure() const override { return l->pure() && r->pure(); }
    bool safe(const Procedures& p) const override { return l->safe(p) && r->safe(p); }
    Value eval(Ctx& cx) const override {
        Value sa, sb;
        const Value* pa = &l->value(cx, sa);
        // An address other than that of sa means the value still lives in a literal or in the
        // variables.
        bool lent = pa != &sa;
        if (lent && !r->pure()) {  // the right side may move what the left one lent
            sa = *pa;
            pa = &sa;
            lent = false;
        }
        // Taken after the left side is done, so that only handler calls made by the right side
        // count.
        unsigned raises = cx.raises;
        const Value& a = *pa;
        if (op == Op::And || op == Op::Or) {
            // Short-circuit, as xBase does.
            if (a.is_logical()) {
                // The right side is not evaluated at all here: in .F. .AND. f(x) the function f is
                // not called and x is not looked up.
                if (op == Op::And && !a.logical()) return Value(false);
                if (op == Op::Or && a.logical()) return Value(true);
                const Value& b = r->value(cx, sb);
                // The left side did not settle it, so the right one is the result: .T. .AND. b is
                // b, and so is .F. .OR. b.
                if (b.is_logical()) return b;
                return apply(cx, op, a, b);
            }
        }
        const Value& b = r->value(cx, sb);
        // A handler ran during the right side and may have moved the lent value, so the pointer
        // must not be used any more. Only literals and variables lend, so evaluating the left side
        // again repeats no function call.
        if (lent && cx.raises != raises) {
            sa = l->eval(cx);
            return apply(cx, op, sa, b);
        }
        return apply(cx, op, a, b);
    }
};

enum class UOp { Not, Neg, Plus };

struct Unary : Node {
    UOp op;
    NodePtr operand;
    bool safe(const Procedures& p) const override { return operand->safe(p); }
    Value eval(Ctx& cx) const override {
        Value v = operand->eval(cx);
        for (;;) {
            if (op == UOp::Not && v.is_logical()) return Value(!v.logical());
            // Keeps the decimals, so that -1.50 still carries 2 of them.
            if (op == UOp::Neg && v.is_number()) return Value::number(-v.num(), v.decimals());
            if (op == UOp::Plus && v.is_number()) return v;
            // A single operand that does not fit is replaced and tried again.
            v = raise(cx, RunError{kExprError, "type mismatch", op == UOp::Not ? ".NOT. _1" : "-_1", {v}});
        }
    }
};

// ---------------------------------------------------------------- parsing

enum class Tok { End, Number, String, Ident, Logical, Op, LParen, RParen, LBracket, RBracket, Comma, Arrow };

struct Token {
    // A fresh token is already the End token, which next returns as it is when the text has run
    // out.
    Tok kind = Tok::End;
    std::string text;  // identifier (as written), operator, string contents
    Value value;       // number or logical literal
};

// Thrown by the Lexer and the Parser, and turned by Expression::parse into the stored error_.
struct SyntaxError {
    std::string message;
};

class Lexer {
public:
    explicit Lexer(std::string_view s) : s_(s) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        for (;;) {
            // The kind of the token before decides what '[' means. At the start there is none, and
            // End is passed, so [abc] is a text while in a[1] the bracket opens a subscript.
            Token t = next(out.empty() ? Tok::End : out.back().kind);
            // End goes into the list as well: the Parser looks at the current token without
            // checking the list's size and relies on End to stop it.
            out.push_back(t);
            if (t.kind == Tok::End) return out;
        }
    }

private:
    // The cast is needed because bytes above 127 can be negative as char, which the ctype
    // functions do not accept.
    static bool ident_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    std::string upper_word(std::size_t from, std::size_t to) const {
        std::string w(s_.substr(from, to - from));
        for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return w;
    }

    Token next(Tok previous) {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
        Token t;
        if (i_ >= s_.size()) return t;
        char c = s_[i_];
        if (c == '"' || c == '\'' || (c == '[' && !ends_operand(previous))) {
            char close = c == '[' ? ']' : c;
            // There is no escape sign: the text runs to the next closing sign of its own kind. A
            // text holding one kind of quote has to be put in another, as in 'say "hi"'.
            std::size_t end = s_.find(close, i_ + 1);
            if (end == std::string_view::npos) throw SyntaxError{"unterminated text"};
            t.kind = Tok::String;
            t.text = std::string(s_.substr(i_ + 1, end - i_ - 1));
            i_ = end + 1;
            return t;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1])))) {
            std::size_t start = i_;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            int decimals = 0;
            // A point belongs to the number only when a digit follows. In 5.AND.x the number
            // therefore stops at 5 and .AND. stays whole.
            if (i_ < s_.size() && s_[i_] == '.' && i_ + 1 < s_.size() &&
                std::isdigit(static_cast<unsigned char>(s_[i_ + 1]))) {
                ++i_;
                while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) { ++i_; ++decimals; }
            }
            t.kind = Tok::Number;
            // The decimals are counted from the digits as written: 12.50 gets 2 and .5 gets 1.
            t.value = Value::number(number_from_text(s_.substr(start, i_ - start)), decimals);
            return t;
        }
        if (c == '.') {
            std::size_t end = s_.find('.', i_ + 1);
            if (end != std::string_view::npos) {
                // The word between the points is compared in upper case and must match as a whole,
                // so .and. works but ". AND ." with blanks inside is an error.
                std::string w = upper_word(i_ + 1, end);
                if (w == "T" || w == "Y" || w == "F" || w == "N") {
                    t.kind = Tok::Logical;
                    t.value = Value(w == "T" || w == "Y");
                    i_ = end + 1;
                    return t;
                }
                if (w == "AND" || w == "OR" || w == "NOT") {
                    t.kind = Tok::Op;
                    t.text = "." + w + ".";
                    i_ = end + 1;
                    return t;
                }
            }
            throw SyntaxError{"unexpected '.'"};
        }
        if (ident_start(c)) {
            std::size_t start = i_;
            while (i_ < s_.size() && ident_char(s_[i_])) ++i_;
            t.kind = Tok::Ident;
            t.text = std::string(s_.substr(start, i_ - start));
            return t;
        }
        auto two = [&](const char* op) { return s_.substr(i_, 2) == op; };
        // The arrow and the two-sign operators are tried before single signs; otherwise "<=" would
        // come out as "<" and "=".
        if (two("->")) { i_ += 2; t.kind = Tok::Arrow; return t; }
        for (const char* op : {"==", "<>", "!=", "<=", ">=", "**"}) {
            if (two(op)) {
                i_ += 2;
                t.kind = Tok::Op;
                t.text = op;
                return t;
            }
        }
        // Step past the sign first, so that the returns below leave i_ at the next token.
        ++i_;
        switch (c) {
            case '(': t.kind = Tok::LParen; return t;
            case ')': t.kind = Tok::RParen; return t;
            case '[': t.kind = Tok::LBracket; return t;
            case ']': t.kind = Tok::RBracket; return t;
            case ',': t.kind = Tok::Comma; return t;
            case '+': case '-': case '*': case '/': case '%': case '^': case '=': case '<': case '>':
            case '#': case '$': case '!':
                t.kind = Tok::Op;
                t.text = std::string(1, c);
                return t;
            default:
                throw SyntaxError{std::string("unexpected character '") + c + "'"};
        }
    }

    // After these a '[' opens a subscript rather than a text.
    static bool ends_operand(Tok t) { return t == Tok::Ident || t == Tok::RParen || t == Tok::RBracket; }

    // A view, so the text must outlive the Lexer. The tokens hold their own copies and may be kept
    // longer.
    std::string_view s_;
    std::size_t i_ = 0;
};

// Has one method for each level of precedence, from .OR., the loosest, down to subscripts. Each
// level gets its operands from the next tighter one, so 1 + 2 * 3 becomes an Add of 1 and a Mul of
// 2 and 3. Parentheses, subscripts and arguments start again at parse_or.
class Parser {
public:
    explicit Parser(std::vector<Token> toks) : t_(std::move(toks)) {}

    NodePtr parse_all() {
        NodePtr n = parse_or();
        // parse_or stops at the first token it cannot use. In "1 2" that is the 2, and without
        // this test it would be dropped silently.
        if (peek().kind != Tok::End) throw SyntaxError{"unexpected text after the expression"};
        return n;
    }

private:
    const Token& peek() const { return t_[p_]; }
    Token take() { return t_[p_++]; }
    bool is_op(const char* op) const { return peek().kind == Tok::Op && peek().text == op; }
    void expect(Tok k, const char* what) {
        if (peek().kind != k) throw SyntaxError{std::string("expected ") + what};
        ++p_;
    }

    static NodePtr binary(Op op, NodePtr l, NodePtr r) {
        auto n = std::make_unique<Binary>();
        n->op = op;
        n->l = std::move(l);
        n->r = std::move(r);
        return n;
    }
    static NodePtr unary(UOp op, NodePtr x) {
        auto n = std::make_unique<Unary>();
        n->op = op;
        n->operand = std::move(x);
        return n;
    }

    NodePtr parse_or() {
        NodePtr l = parse_and();
        while (is_op(".OR.")) { take(); l = binary(Op::Or, std::move(l), parse_and()); }
        return l;
    }
    NodePtr parse_and() {
        NodePtr l = parse_not();
        while (is_op(".AND.")) { take(); l = binary(Op::And, std::move(l), parse_not()); }
        return l;
    }
    NodePtr parse_not() {
        // Stands above the relations, so .NOT. a = b negates the whole comparison. The call to
        // itself allows .NOT. .NOT. a.
        if (is_op(".NOT.") || is_op("!")) { take(); return unary(UOp::Not, parse_not()); }
        return parse_relation();
    }
    NodePtr parse_relation() {
        NodePtr l = parse_additive();
        // Relations chain from left to right: 1 < 2 = .T. compares the result of 1 < 2 with .T.
        for (;;) {
            Op op;
            if (is_op("=")) op = Op::Eq;
            else if (is_op("==")) op = Op::ExactEq;
            else if (is_op("<>") || is_op("#") || is_op("!=")) op = Op::Ne;
            else if (is_op("<")) op = Op::Lt;
            else if (is_op(">")) op = Op::Gt;
            else if (is_op("<=")) op = Op::Le;
            else if (is_op(">=")) op = Op::Ge;
            else if (is_op("$")) op = Op::Contains;
            else return l;
            take();
            l = binary(op, std::move(l), parse_additive());
        }
    }
    NodePtr parse_additive() {
        NodePtr l = parse_multiplicative();
        // Building onto l groups from the left: 10 - 4 - 3 is (10 - 4) - 3, which gives 3.
        for (;;) {
            if (is_op("+")) { take(); l = binary(Op::Add, std::move(l), parse_multiplicative()); }
            else if (is_op("-")) { take(); l = binary(Op::Sub, std::move(l), parse_multiplicative()); }
            else return l;
        }
    }
    NodePtr parse_multiplicative() {
        NodePtr l = parse_power();
        for (;;) {
            Op op;
            if (is_op("*")) op = Op::Mul;
            else if (is_op("/")) op = Op::Div;
            else if (is_op("%")) op = Op::Mod;
            else return l;
            take();
            l = binary(op, std::move(l), parse_power());
        }
    }
    NodePtr parse_power() {
        NodePtr l = parse_unary();
        // Powers also group from the left: 2 ** 3 ** 2 is 8 ** 2, or 64. Signs bind tighter, so -2
        // ** 2 is 4.
        while (is_op("**") || is_op("^")) { take(); l = binary(Op::Pow, std::move(l), parse_unary()); }
        return l;
    }
    NodePtr parse_unary() {
        if (is_op("-")) { take(); return unary(UOp::Neg, parse_unary()); }
        if (is_op("+")) { take(); return unary(UOp::Plus, parse_unary()); }
        // Reached when '!' comes after an operator that binds tighter than .AND., as in a = !b. It
        // then covers just that operand, while a '!' taken by parse_not covers a whole relation.
        if (is_op("!")) { take(); return unary(UOp::Not, parse_unary()); }
        return parse_postfix();
    }
    NodePtr parse_postfix() {
        NodePtr n = parse_primary();
        // A loop, so that a[1][2] takes element 2 of the array found at a[1].
        while (peek().kind == Tok::LBracket) {
            take();
            auto s = std::make_unique<Subscript>();
            s->base = std::move(n);
            s->index = parse_or();
            expect(Tok::RBracket, "']'");
            n = std::move(s);
        }
        return n;
    }
    NodePtr parse_primary() {
        Token t = take();
        switch (t.kind) {
            case Tok::Number:
            case Tok::Logical:
                return std::make_unique<Literal>(t.value);
            case Tok::String:
                return std::make_unique<Literal>(Value(t.text));
            case Tok::LParen: {
                NodePtr n = parse_or();
                expect(Tok::RParen, "')'");
                return n;
            }
            case Tok::Ident: {
                // The token after the name decides: '->' makes it an alias, '(' a function call,
                // and anything else a variable.
                if (peek().kind == Tok::Arrow) {
                    take();
                    if (peek().kind != Tok::Ident) throw SyntaxError{"expected a field name after '->'"};
                    return std::make_unique<AliasField>(t.text, take().text);
                }
                if (peek().kind == Tok::LParen) {
                    take();
                    auto call = std::make_unique<Call>();
                    call->name = t.text;
                    // f() passes no arguments at all, but once there is a comma both of its sides
                    // count: f(a,) passes a and an undefined value.
                    if (peek().kind != Tok::RParen) {
                        for (;;) {
                            // An empty argument ("f(a,,b)") passes an undefined value.
                            if (peek().kind == Tok::Comma || peek().kind == Tok::RParen)
                                call->args.push_back(std::make_unique<Literal>(Value()));
                            else
                                call->args.push_back(parse_or());
                            if (peek().kind != Tok::Comma) break;
                            take();
                        }
                    }
                    expect(Tok::RParen, "')'");
                    return call;
                }
                return std::make_unique<Variable>(t.text);
            }
            default:
                throw SyntaxError{"expected a value"};
        }
    }

    std::vector<Token> t_;
    std::size_t p_ = 0;
};

}  // namespace expr

// These are defined here because expr::Node is a complete type only in this place, and destroying
// the tree needs that.
Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Expression Expression::parse(std::string_view text) {
    Expression e;
    e.text_ = std::string(text);
    try {
        // A syntax error does not get out of parse: the caller receives an Expression with no
        // root_ and the message in error_.
        e.root_ = expr::Parser(expr::Lexer(text).run()).parse_all();
    } catch (const expr::SyntaxError& err) {
        e.error_ = err.message;
        e.root_.reset();
    }
    return e;
}

Value Expression::eval(Runtime& rt) const {
    if (!root_) {
        // The handler is told, but its answer is not used: with no tree there is nothing to try
        // again, so the run ends with exit code 1.
        raise_error(rt, RunError{kMiscError, "expression error", text_, {}});
        throw QuitSignal{1, "velkan: expression error: " + text_};
    }
    // The tree is not changed by evaluating, so one Expression can be evaluated many times, with a
    // new Ctx for each run.
    expr::Ctx cx{rt, false};
    return root_->eval(cx);
}

// Text that did not parse counts as unsafe.
bool Expression::is_safe(const Procedures& procs) const { return root_ && root_->safe(procs); }

Value evaluate_text(Runtime& rt, std::string_view text) { return Expression::parse(text).eval(rt); }

// Returns "UE" for text that does not parse, "U" when evaluating it raises an error, and otherwise
// the one letter of the value's type. Probe mode changes only what raise does: functions called in
// the text really run, with their effects.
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

}  // namespace vk
