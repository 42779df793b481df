// The lexer and the recursive-descent parser of expressions. Tokens are
// read as the parser asks for them, so a statement's parser may hand over
// a line whose rest ("TO 10", "PICTURE ...") is not an expression at all.
#include <cctype>
#include <optional>

#include "formats/numtext.h"
#include "expr/expr_tree.h"
#include "core/memvars.h"

namespace vk::expr {

namespace {

enum class Tok {
    End, Bad, Number, String, Ident, Logical, Op, LParen, RParen, LBracket, RBracket, LBrace, RBrace,
    Pipe, Comma, Arrow, Assign, Compound, Inc, Dec, At, Macro, MacroParen
};

struct Token {
    Tok kind = Tok::End;
    std::string text;    // identifier (as written), operator, string contents, macro name, error
    std::string suffix;  // macro: the text after "&name."
    Value value;         // number or logical literal
    std::size_t offset = 0, end = 0;
};

bool ident_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)); }

std::string upper_text(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

class Lexer {
public:
    explicit Lexer(std::string_view s) : s_(s) {}

    Token next(Tok previous) {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
        Token t;
        t.offset = i_;
        try {
            scan(t, previous);
        } catch (const SyntaxError& e) {
            t.kind = Tok::Bad;
            t.text = e.message;
            i_ = s_.size();
        }
        t.end = i_;
        return t;
    }

private:
    void scan(Token& t, Tok previous) {
        if (i_ >= s_.size()) return;
        char c = s_[i_];
        if (c == '"' || c == '\'' || (c == '[' && !ends_operand(previous))) {
            char close = c == '[' ? ']' : c;
            std::size_t end = s_.find(close, i_ + 1);
            if (end == std::string_view::npos) throw SyntaxError{"unterminated text", i_};
            t.kind = Tok::String;
            t.text = std::string(s_.substr(i_ + 1, end - i_ - 1));
            i_ = end + 1;
            return;
        }
        if (digit(c) || (c == '.' && i_ + 1 < s_.size() && digit(s_[i_ + 1]))) {
            std::size_t start = i_;
            while (i_ < s_.size() && digit(s_[i_])) ++i_;
            int decimals = 0;
            if (i_ < s_.size() && s_[i_] == '.' && i_ + 1 < s_.size() && digit(s_[i_ + 1])) {
                ++i_;
                while (i_ < s_.size() && digit(s_[i_])) { ++i_; ++decimals; }
            }
            t.kind = Tok::Number;
            t.value = Value::number(number_from_text(s_.substr(start, i_ - start)), decimals);
            return;
        }
        if (c == '.') {
            std::size_t end = s_.find('.', i_ + 1);
            if (end != std::string_view::npos) {
                std::string w = upper_text(s_.substr(i_ + 1, end - i_ - 1));
                if (w == "T" || w == "Y" || w == "F" || w == "N") {
                    t.kind = Tok::Logical;
                    t.value = Value(w == "T" || w == "Y");
                    i_ = end + 1;
                    return;
                }
                if (w == "AND" || w == "OR" || w == "NOT") {
                    t.kind = Tok::Op;
                    t.text = "." + w + ".";
                    i_ = end + 1;
                    return;
                }
            }
            throw SyntaxError{"unexpected '.'", i_};
        }
        if (ident_start(c)) {
            std::size_t start = i_;
            while (i_ < s_.size() && ident_char(s_[i_])) ++i_;
            t.kind = Tok::Ident;
            t.text = std::string(s_.substr(start, i_ - start));
            return;
        }
        if (c == '&') {
            ++i_;
            if (i_ < s_.size() && s_[i_] == '(') {
                t.kind = Tok::MacroParen;
                return;
            }
            if (i_ >= s_.size() || !ident_start(s_[i_])) throw SyntaxError{"expected a name after '&'", i_};
            std::size_t start = i_;
            while (i_ < s_.size() && ident_char(s_[i_])) ++i_;
            t.kind = Tok::Macro;
            t.text = std::string(s_.substr(start, i_ - start));
            if (i_ < s_.size() && s_[i_] == '.') {  // "&name." ends the name; what follows is added to its text
                ++i_;
                std::size_t from = i_;
                while (i_ < s_.size() && ident_char(s_[i_])) ++i_;
                t.suffix = std::string(s_.substr(from, i_ - from));
            }
            return;
        }
        auto two = [&](const char* op) { return s_.substr(i_, 2) == op; };
        if (two("->")) { i_ += 2; t.kind = Tok::Arrow; return; }
        if (two(":=")) { i_ += 2; t.kind = Tok::Assign; return; }
        if (two("++")) { i_ += 2; t.kind = Tok::Inc; return; }
        if (two("--")) { i_ += 2; t.kind = Tok::Dec; return; }
        for (const char* op : {"+=", "-=", "*=", "/=", "%=", "^="}) {
            if (two(op)) {
                i_ += 2;
                t.kind = Tok::Compound;
                t.text = std::string(1, op[0]);
                return;
            }
        }
        for (const char* op : {"==", "<>", "!=", "<=", ">=", "**"}) {
            if (two(op)) {
                i_ += 2;
                t.kind = Tok::Op;
                t.text = std::string(op, 2);
                return;
            }
        }
        ++i_;
        switch (c) {
            case '(': t.kind = Tok::LParen; return;
            case ')': t.kind = Tok::RParen; return;
            case '[': t.kind = Tok::LBracket; return;
            case ']': t.kind = Tok::RBracket; return;
            case '{': t.kind = Tok::LBrace; return;
            case '}': t.kind = Tok::RBrace; return;
            case '|': t.kind = Tok::Pipe; return;
            case ',': t.kind = Tok::Comma; return;
            case '@': t.kind = Tok::At; return;
            case '+': case '-': case '*': case '/': case '%': case '^': case '=': case '<': case '>':
            case '#': case '$': case '!':
                t.kind = Tok::Op;
                t.text = std::string(1, c);
                return;
            default:
                --i_;
                throw SyntaxError{std::string("unexpected character '") + c + "'", i_};
        }
    }

    // After these a '[' opens a subscript rather than a text.
    static bool ends_operand(Tok t) {
        return t == Tok::Ident || t == Tok::RParen || t == Tok::RBracket || t == Tok::RBrace || t == Tok::Macro;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

Op compound_op(const std::string& c) {
    switch (c[0]) {
        case '+': return Op::Add;
        case '-': return Op::Sub;
        case '*': return Op::Mul;
        case '/': return Op::Div;
        case '%': return Op::Mod;
        default: return Op::Pow;
    }
}

class Parser {
public:
    Parser(std::string_view text, const NameScope* scope) : text_(text), lex_(text), scope_(scope) {}

    Parsed run(bool prefix, bool statement) {
        Parsed out;
        out.root = parse_expr();
        if (statement) out.root = statement_assignment(std::move(out.root));
        const Token& t = peek();
        if (t.kind == Tok::Bad && !prefix) throw SyntaxError{t.text, t.offset};
        if (!prefix && t.kind != Tok::End) throw SyntaxError{"unexpected text after the expression", t.offset};
        out.used = t.kind == Tok::End ? text_.size() : t.offset;
        out.calls = std::move(calls_);
        return out;
    }

private:
    const Token& peek() {
        if (!have_) {
            cur_ = lex_.next(prev_);
            have_ = true;
        }
        return cur_;
    }
    Token take() {
        peek();
        have_ = false;
        prev_ = cur_.kind;
        return cur_;
    }
    bool is_op(const char* op) { return peek().kind == Tok::Op && peek().text == op; }
    [[noreturn]] void fail(const std::string& message) {
        const Token& t = peek();
        if (t.kind == Tok::Bad) throw SyntaxError{t.text, t.offset};
        throw SyntaxError{message, t.offset};
    }
    void expect(Tok k, const char* what) {
        if (peek().kind != k) fail(std::string("expected ") + what);
        take();
    }

    // Assignment binds loosest and from the right: a := b := 0.
    NodePtr parse_expr() {
        NodePtr l = parse_or();
        if (peek().kind == Tok::Assign || peek().kind == Tok::Compound) {
            if (!l->assignable()) fail("cannot assign to this");
            Token t = take();
            NodePtr r = parse_expr();
            if (t.kind == Tok::Assign) return make_assign(std::move(l), std::move(r));
            return make_compound(compound_op(t.text), std::move(l), std::move(r));
        }
        return l;
    }
    NodePtr parse_or() {
        NodePtr l = parse_and();
        while (is_op(".OR.")) { take(); l = make_binary(Op::Or, std::move(l), parse_and()); }
        return l;
    }
    NodePtr parse_and() {
        NodePtr l = parse_not();
        while (is_op(".AND.")) { take(); l = make_binary(Op::And, std::move(l), parse_not()); }
        return l;
    }
    NodePtr parse_not() {
        if (is_op(".NOT.") || is_op("!")) { take(); return make_unary(UOp::Not, parse_not()); }
        return parse_relation();
    }
    NodePtr parse_relation() {
        NodePtr l = parse_additive();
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
            l = make_binary(op, std::move(l), parse_additive());
        }
    }
    NodePtr parse_additive() {
        NodePtr l = parse_multiplicative();
        for (;;) {
            if (is_op("+")) { take(); l = make_binary(Op::Add, std::move(l), parse_multiplicative()); }
            else if (is_op("-")) { take(); l = make_binary(Op::Sub, std::move(l), parse_multiplicative()); }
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
            l = make_binary(op, std::move(l), parse_power());
        }
    }
    NodePtr parse_power() {
        NodePtr l = parse_unary();
        while (is_op("**") || is_op("^")) { take(); l = make_binary(Op::Pow, std::move(l), parse_unary()); }
        return l;
    }
    NodePtr parse_unary() {
        if (is_op("-")) { take(); return make_unary(UOp::Neg, parse_unary()); }
        if (is_op("+")) { take(); return make_unary(UOp::Plus, parse_unary()); }
        if (is_op("!")) { take(); return make_unary(UOp::Not, parse_unary()); }
        if (peek().kind == Tok::Inc || peek().kind == Tok::Dec) {
            int delta = take().kind == Tok::Inc ? 1 : -1;
            NodePtr target = parse_postfix();
            if (!target->assignable()) fail("cannot assign to this");
            return make_incdec(std::move(target), delta, true);
        }
        NodePtr n = parse_postfix();
        if ((peek().kind == Tok::Inc || peek().kind == Tok::Dec) && n->assignable()) {
            int delta = take().kind == Tok::Inc ? 1 : -1;
            return make_incdec(std::move(n), delta, false);
        }
        return n;
    }
    // a[i], a[i][j] and a[i, j] (the same as a[i][j]).
    NodePtr parse_postfix() {
        NodePtr n = parse_primary();
        while (peek().kind == Tok::LBracket) {
            take();
            for (;;) {
                n = make_subscript(std::move(n), parse_expr());
                if (peek().kind != Tok::Comma) break;
                take();
            }
            expect(Tok::RBracket, "']'");
        }
        return n;
    }

    NodePtr name_node(const std::string& name) {
        std::string key = memvar_key(name);
        int levels = static_cast<int>(blocks_.size());
        for (int level = levels - 1; level >= 0; --level) {
            const auto& params = blocks_[static_cast<std::size_t>(level)];
            for (std::size_t i = 0; i < params.size(); ++i)
                if (params[i] == key) return make_local(levels - 1 - level, static_cast<int>(i), name);
        }
        if (scope_) {
            if (const NameSlot* s = scope_->find(upper_text(name))) {
                if (s->cell) return make_static(s->cell, name);
                return make_local(levels, s->index, name);
            }
        }
        return make_variable(name);
    }

    NodePtr parse_call(const Token& name) {
        take();  // (
        std::vector<NodePtr> args;
        std::vector<bool> by_ref;
        if (peek().kind != Tok::RParen) {
            for (;;) {
                bool ref = false;
                // An empty argument ("f(a,,b)") passes an undefined value.
                if (peek().kind == Tok::Comma || peek().kind == Tok::RParen) {
                    args.push_back(make_literal(Value()));
                } else if (peek().kind == Tok::At) {
                    take();
                    NodePtr target = parse_postfix();
                    if (!target->is_name() && !target->assignable()) fail("expected a variable after '@'");
                    args.push_back(std::move(target));
                    ref = true;
                } else {
                    args.push_back(parse_expr());
                }
                by_ref.push_back(ref);
                if (peek().kind != Tok::Comma) break;
                take();
            }
        }
        expect(Tok::RParen, "')'");
        calls_.push_back(CallSite{name.text, name.offset});
        std::string key = upper_text(name.text);
        if ((key == "IIF" || key == "IF") && args.size() == 3)
            return make_iif(std::move(args[0]), std::move(args[1]), std::move(args[2]));
        return make_call(name.text, std::move(args), std::move(by_ref));
    }

    // {|a, b| expr, expr}: the parameters are slots of the block's own frame.
    NodePtr parse_block(std::size_t open) {
        take();  // |
        std::vector<std::string> params;
        if (peek().kind != Tok::Pipe) {
            for (;;) {
                if (peek().kind != Tok::Ident) fail("expected a parameter name");
                params.push_back(memvar_key(take().text));
                if (peek().kind != Tok::Comma) break;
                take();
            }
        }
        expect(Tok::Pipe, "'|'");
        auto code = std::make_shared<BlockCode>();
        code->params = static_cast<int>(params.size());
        blocks_.push_back(std::move(params));
        if (peek().kind != Tok::RBrace) {
            for (;;) {
                code->body.push_back(parse_expr());
                if (peek().kind != Tok::Comma) break;
                take();
            }
        }
        blocks_.pop_back();
        if (peek().kind != Tok::RBrace) fail("expected '}'");
        std::size_t close = peek().end;
        take();
        code->text = std::string(text_.substr(open, close - open));
        return make_block(std::move(code));
    }

    NodePtr parse_primary() {
        const Token& next = peek();
        if (next.kind == Tok::Bad) fail(next.text);
        if (next.kind == Tok::End) fail("expected a value");
        Token t = take();
        switch (t.kind) {
            case Tok::Number:
            case Tok::Logical:
                return make_literal(t.value);
            case Tok::String:
                return make_text(t.text);
            case Tok::LParen: {
                NodePtr n = parse_expr();
                // (a, b, c): each in turn, the value of the last.
                while (peek().kind == Tok::Comma) {
                    take();
                    std::vector<NodePtr> parts;
                    parts.push_back(std::move(n));
                    parts.push_back(parse_expr());
                    n = make_sequence(std::move(parts));
                }
                expect(Tok::RParen, "')'");
                n->parenthesized = true;
                return n;
            }
            case Tok::LBrace: {
                if (peek().kind == Tok::Pipe) return parse_block(t.offset);
                std::vector<NodePtr> items;
                if (peek().kind != Tok::RBrace) {
                    for (;;) {
                        if (peek().kind == Tok::Comma || peek().kind == Tok::RBrace)
                            items.push_back(make_literal(Value()));
                        else
                            items.push_back(parse_expr());
                        if (peek().kind != Tok::Comma) break;
                        take();
                    }
                }
                expect(Tok::RBrace, "'}'");
                return make_array(std::move(items));
            }
            case Tok::Macro:
                return make_macro(name_node(t.text), t.suffix);
            case Tok::MacroParen: {
                expect(Tok::LParen, "'('");
                NodePtr inner = parse_expr();
                expect(Tok::RParen, "')'");
                return make_macro(std::move(inner), "");
            }
            case Tok::Ident: {
                if (peek().kind == Tok::Arrow) {
                    take();
                    if (peek().kind == Tok::LParen) {
                        take();
                        NodePtr inner = parse_expr();
                        expect(Tok::RParen, "')'");
                        return make_alias_expr(t.text, std::move(inner));
                    }
                    if (peek().kind != Tok::Ident) fail("expected a field name after '->'");
                    return make_alias_field(t.text, take().text);
                }
                if (peek().kind == Tok::LParen) return parse_call(t);
                if (upper_text(t.text) == "NIL") return make_literal(Value());
                return name_node(t.text);
            }
            default:
                throw SyntaxError{"expected a value", t.offset};
        }
    }

    std::string_view text_;
    Lexer lex_;
    const NameScope* scope_;
    Token cur_;
    bool have_ = false;
    Tok prev_ = Tok::End;
    std::vector<std::vector<std::string>> blocks_;  // parameters of the blocks being parsed, innermost last
    std::vector<CallSite> calls_;
};

}  // namespace

Parsed parse_text(std::string_view text, const NameScope* scope, bool prefix, bool statement) {
    return Parser(text, scope).run(prefix, statement);
}

}  // namespace vk::expr
