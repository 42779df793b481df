// The lexer and the recursive-descent parser of expressions. Tokens are
// read as the parser asks for them, so a statement's parser may hand over
// a line whose rest ("TO 10", "PICTURE ...") is not an expression at all.
#include <cctype>
#include <cstdint>
#include <optional>

#include "formats/numtext.h"
#include "expr/expr_tree.h"
#include "formats/textfns.h"
#include "core/memvars.h"
#include "syntax/lexer.h"

namespace vk::expr {

namespace {

// Bad stands for text the lexer refused; its message waits in Lexer::error(). Compound is an
// operator joined to '=', such as "+=". Macro carries its name with it, while MacroParen is the
// '&' alone and the '(' follows as a token of its own.
enum class Tok {
    End, Bad, Number, String, Ident, Logical, Op, LParen, RParen, LBracket, RBracket, LBrace, RBrace,
    Pipe, Comma, Arrow, Assign, Compound, Inc, Dec, At, Macro, MacroParen
};

// Which operator an Op token is, found once when it is read, so that each
// level of the parser compares a byte rather than texts.
enum class Sym : std::uint8_t {
    // Not is ".NOT." and Bang is "!". They are kept apart because parse_unary takes Bang too: "a =
    // !b" parses, while "a = .NOT. b" ends in "expected a value".
    None, Or, And, Not, Bang, Eq, ExactEq, Ne, Lt, Gt, Le, Ge, Contains, Plus, Minus, Times, Divide, Modulo, Power
};

// The text must not be empty, as op[0] is read unchecked. An operator that gets None is still an
// Op token, but op_sym() then reports no operator, so every level of the parser stops in front of
// it.
Sym sym_of(std::string_view op) {
    const char second = op.size() > 1 ? op[1] : '\0';
    switch (op[0]) {
        // The second letter decides, and it is compared in upper case, so a dotted operator has to
        // go through dotted_operator first.
        case '.': return second == 'O' ? Sym::Or : second == 'A' ? Sym::And : Sym::Not;  // as dotted_operator gives them
        case '!': return second == '=' ? Sym::Ne : Sym::Bang;
        case '=': return second == '=' ? Sym::ExactEq : Sym::Eq;
        case '<': return second == '>' ? Sym::Ne : second == '=' ? Sym::Le : Sym::Lt;
        case '>': return second == '=' ? Sym::Ge : Sym::Gt;
        case '#': return Sym::Ne;
        case '$': return Sym::Contains;
        case '+': return op.size() == 1 ? Sym::Plus : Sym::None;
        case '-': return op.size() == 1 ? Sym::Minus : Sym::None;
        // "**" and "^" both become Power, so the parser has one power operator to deal with.
        case '*': return second == '*' ? Sym::Power : op.size() == 1 ? Sym::Times : Sym::None;
        case '/': return op.size() == 1 ? Sym::Divide : Sym::None;
        case '%': return op.size() == 1 ? Sym::Modulo : Sym::None;
        case '^': return op.size() == 1 ? Sym::Power : Sym::None;
        default: return Sym::None;
    }
}

// A token's texts are views of the text being parsed, which outlives the
// parse, so reading a token copies no text, and a token is copied freely.
// A literal's value is made from its text when the parser takes it.
struct Token {
    Tok kind = Tok::End;
    Sym sym = Sym::None;      // Op: which operator
    // For Compound this is the sign without its '=': "+=" leaves "+". For a string the delimiters
    // are already gone.
    std::string_view text;    // identifier (as written), operator, string contents, macro name, literal
    std::string_view suffix;  // macro: the text after "&name."
    // Both are positions in the whole text being parsed. The end is where the lexer stands after
    // the token, which for a macro lies past its name and suffix.
    std::size_t offset = 0, end = 0;
};

// The value of a Number or Logical token.
Value literal_value(const Token& t) {
    std::string_view x = t.text;
    if (t.kind == Tok::Logical) {
        // x[1] is the letter after the opening dot. T and Y in either case are true, and any other
        // letter the lexer let through is false.
        const int c = std::toupper(static_cast<unsigned char>(x[1]));
        return Value(c == 'T' || c == 'Y');
    }
    std::size_t dot = x.find('.');
    // The digits after the dot become the value's decimals: "12.50" has 5 characters and its dot
    // at 2, so 5 - 2 - 1 = 2 decimals. "12" and "12." both give 0.
    return Value::number(number_from_text(x), dot == std::string_view::npos ? 0 : static_cast<int>(x.size() - dot - 1));
}


// ".and." as the parser compares it.
std::string_view dotted_operator(std::string_view x) {
    // The first letter alone decides, and whatever is not A or O counts as .NOT., so this may be
    // called just for texts the lexer has classed as operators. The views returned are of string
    // literals, not of the parsed text, and stay valid as long as the program runs.
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(x[1])));
    return c == 'A' ? ".AND." : c == 'O' ? ".OR." : ".NOT.";
}

// The expression parser's tokens, made from the language's one lexer: it
// adds literal values, macro names and the operators' meanings.
class Lexer {
public:
    // Both members look at the same text, so the offsets lx_ gives can be used directly on s_.
    explicit Lexer(std::string_view s) : s_(s), lx_(s) {}

    // A lexical error becomes a Bad token here instead of leaving as an exception. The parser
    // looks one token ahead, and in prefix mode a rest that cannot be read as tokens must not
    // spoil the expression before it.
    Token next(Tok) {
        Token t;
        try {
            scan(t);
        } catch (const SyntaxError& e) {
            // scan() may have filled part of the token before it threw, so it starts afresh.
            t = Token{};
            t.kind = Tok::Bad;
            error_ = e.message;
            t.offset = e.offset;
            // Moves to the end of the text, so that reading does not go on from the middle of what
            // was refused.
            lx_.seek(s_.size(), false);
        }
        t.end = lx_.pos();
        return t;
    }
    // What is wrong with the last Bad token.
    const std::string& error() const { return error_; }

private:
    // Translates one token of the language's lexer. The token arrives with kind End, so the End
    // case has nothing to set. Everything that cannot be part of an expression is thrown as a
    // SyntaxError, which next() catches.
    void scan(Token& t) {
        syntax::Token k = lx_.next();
        t.offset = k.begin;
        std::string_view x = k.text(s_);
        switch (k.kind) {
            case syntax::Tok::End: return;
            case syntax::Tok::Text:
                // Has to come before the text is cut: an unclosed text has no closing delimiter,
                // and the cut below would take a character of its contents.
                if (!k.closed) throw SyntaxError{"unterminated text", k.begin};
                t.kind = Tok::String;
                t.text = x.substr(1, x.size() - 2);
                return;
            case syntax::Tok::Number:
                t.kind = Tok::Number;
                t.text = x;
                return;
            case syntax::Tok::Logical:
                t.kind = Tok::Logical;
                t.text = x;
                return;
            case syntax::Tok::Word:
                t.kind = Tok::Ident;
                t.text = x;
                return;
            case syntax::Tok::Dot: throw SyntaxError{"unexpected '.'", k.begin};
            case syntax::Tok::Comma: t.kind = Tok::Comma; return;
            case syntax::Tok::Open:
                t.kind = x[0] == '(' ? Tok::LParen : x[0] == '[' ? Tok::LBracket : Tok::LBrace;
                return;
            case syntax::Tok::Close:
                t.kind = x[0] == ')' ? Tok::RParen : x[0] == ']' ? Tok::RBracket : Tok::RBrace;
                return;
            case syntax::Tok::Operator: return op(t, k, x);
            case syntax::Tok::Comment:
                // A comment that starts with '&' is reported as a macro without a name, and the
                // offset is that of the character where the name should begin.
                if (x[0] == '&') throw SyntaxError{"expected a name after '&'", k.begin + 1};
                throw SyntaxError{"unexpected character '/'", k.begin};
            case syntax::Tok::Other:
                throw SyntaxError{std::string("unexpected character '") + x[0] + "'", k.begin};
        }
    }

    // Sorts an operator's text in a fixed order: dotted words, macros, compound assignments, "=>",
    // the fixed tokens, and last the plain operators. sym_of sees just what the earlier tests left
    // over, apart from the dotted words.
    void op(Token& t, const syntax::Token& k, std::string_view x) {
        if (x[0] == '.') {
            t.kind = Tok::Op;
            t.text = dotted_operator(x);
            t.sym = sym_of(t.text);
            return;
        }
        if (x == "&") return macro(t, k);
        // The first character is checked as well because "<=", ">=", "!=" and "==" also end in '='
        // and are comparisons; they fall through to sym_of.
        if (x.size() == 2 && x[1] == '=' && std::string_view("+-*/%^").find(x[0]) != std::string_view::npos) {
            t.kind = Tok::Compound;
            t.text = x.substr(0, 1);
            return;
        }
        if (x == "=>") {  // not an operator of expressions: '=' and then '>'
            // Goes back to just behind the '=', so the '>' is read again as a token of its own. In
            // "a=>b" the '=' is at 1 and reading goes on at 2.
            lx_.seek(k.begin + 1, false);
            t.kind = Tok::Op;
            t.text = "=";
            t.sym = Sym::Eq;
            return;
        }
        // These get kinds of their own because the binary levels of the parser must not see them
        // as operators; sym_of would give None for each.
        static constexpr std::pair<std::string_view, Tok> kFixed[] = {
            {"->", Tok::Arrow}, {":=", Tok::Assign}, {"++", Tok::Inc}, {"--", Tok::Dec},
            {"|", Tok::Pipe},   {"@", Tok::At}};
        for (auto& [text, kind] : kFixed)
            if (x == text) {
                t.kind = kind;
                return;
            }
        if (x == ":") throw SyntaxError{"unexpected character ':'", k.begin};
        t.kind = Tok::Op;
        t.text = x;
        t.sym = sym_of(x);
    }

    // "&name", "&name.suffix" (the suffix is added to the name's text), "&(".
    void macro(Token& t, const syntax::Token& amp) {
        // The lexer gave just the '&', so the name is read here character by character, starting
        // right behind it; a space in between is an error.
        std::size_t i = amp.end;
        // The '(' is left unread, and parse_primary takes it as the next token.
        if (i < s_.size() && s_[i] == '(') {
            t.kind = Tok::MacroParen;
            return;
        }
        if (i >= s_.size() || !syntax::ident_start(s_[i])) throw SyntaxError{"expected a name after '&'", i};
        std::size_t start = i;
        while (i < s_.size() && syntax::ident_char(s_[i])) ++i;
        t.kind = Tok::Macro;
        t.text = s_.substr(start, i - start);
        // In "&a.b" the name is "a" and the suffix "b". In "&a." the dot is used up and the suffix
        // is empty, which the parser treats the same as "&a".
        if (i < s_.size() && s_[i] == '.') {  // "&name." ends the name; what follows is added to its text
            std::size_t from = ++i;
            while (i < s_.size() && syntax::ident_char(s_[i])) ++i;
            t.suffix = s_.substr(from, i - from);
        }
        // Without this the name would be read a second time, as an identifier after the macro.
        lx_.seek(i, true);
    }

    std::string_view s_;
    syntax::Lexer lx_;
    std::string error_;
};

// Takes the text of a Compound token, one of the six signs that Lexer::op lets through, so the
// default case is '^'.
Op compound_op(std::string_view c) {
    switch (c[0]) {
        case '+': return Op::Add;
        case '-': return Op::Sub;
        case '*': return Op::Mul;
        case '/': return Op::Div;
        case '%': return Op::Mod;
        default: return Op::Pow;
    }
}

// Recursive descent with one token of lookahead. Each level parses its operands with the next
// tighter one: assignment, or, and, not, comparison, additive, multiplicative, power, unary,
// postfix, primary. Besides the tree it gathers the calls it meets in calls_, and blocks_ holds
// the parameter names visible at the point being parsed. An error leaves by exception without
// tidying that state, so a Parser serves for one text.
class Parser {
public:
    // The scope may be null; names that are not block parameters then become plain variables.
    Parser(std::string_view text, const NameScope* scope) : text_(text), lex_(text), scope_(scope) {}

    // With prefix set, parsing stops at the first token that cannot continue the expression and
    // the caller goes on from there. An error inside the expression is thrown in either mode.
    Parsed run(bool prefix, bool statement) {
        Parsed out;
        out.root = parse_expr();
        if (statement) out.root = statement_assignment(std::move(out.root));
        const Token& t = peek();
        // Tested before the general message, so the user sees what the lexer found wrong.
        if (t.kind == Tok::Bad && !prefix) throw SyntaxError{lex_.error(), t.offset};
        if (!prefix && t.kind != Tok::End) throw SyntaxError{"unexpected text after the expression", t.offset};
        // In prefix mode "1 TO 10" gives 2, the offset of TO. At the end of the text it is the
        // full length, so trailing blanks count as used.
        out.used = t.kind == Tok::End ? text_.size() : t.offset;
        out.calls = std::move(calls_);
        return out;
    }

private:
    // Reads a token just when one is wanted. The reference is to cur_, which the next read
    // overwrites, so a caller that needs a token for longer must copy it.
    const Token& peek() {
        if (!have_) {
            cur_ = lex_.next(prev_);
            have_ = true;
        }
        return cur_;
    }
    // The token taken stays readable until the next one is looked at.
    const Token& take() {
        // Makes sure there is a token to take even if nobody has looked at it yet.
        peek();
        have_ = false;
        ++taken_;
        prev_ = cur_.kind;
        return cur_;
    }
    bool is_op(Sym op) { return op_sym() == op; }
    // The operator that comes next; None when no operator does.
    Sym op_sym() {
        const Token& t = peek();
        return t.kind == Tok::Op ? t.sym : Sym::None;
    }
    // Reports at the next token. If that token is Bad, the lexer's own message replaces the one
    // given, since the unreadable text is the real cause.
    [[noreturn]] void fail(const std::string& message) {
        const Token& t = peek();
        if (t.kind == Tok::Bad) throw SyntaxError{lex_.error(), t.offset};
        throw SyntaxError{message, t.offset};
    }
    void expect(Tok k, const char* what) {
        if (peek().kind != k) fail(std::string("expected ") + what);
        take();
    }

    // How deep the tree being built is: brackets, prefix operators and the
    // terms of a chain (1 + 1 + ...) each add a level. Past the bound the
    // text is refused, so neither parsing nor evaluating runs out of stack.
    static constexpr int kMostDepth = 500;
    int depth_ = 0;
    // Gives back on leaving the scope whatever it added to depth_, also when an exception passes.
    // One bracket costs three levels, one each in parse_expr, parse_not and parse_unary: a number
    // in 165 brackets reaches 3 * 166 = 498 and passes, one more bracket makes 501 and is refused.
    struct Level {
        Parser& p;
        int n;
        explicit Level(Parser& parser, int levels = 1) : p(parser), n(0) {
            for (int i = 0; i < levels; ++i) more();
        }
        ~Level() { p.depth_ -= n; }
        void more() {
            ++n;
            if (++p.depth_ > kMostDepth) p.fail("nesting too deep");
        }
    };

    // Assignment binds loosest and from the right: a := b := 0.
    NodePtr parse_expr() {
        Level level(*this);
        // The left side is parsed as an ordinary value, and only when an assignment sign follows
        // is it checked to be something that can be assigned to.
        NodePtr l = parse_or();
        if (peek().kind == Tok::Assign || peek().kind == Tok::Compound) {
            if (!l->assignable()) fail("cannot assign to this");
            // A copy, because parsing the right side overwrites the token that take() refers to,
            // and its kind and text are needed afterwards.
            Token t = take();
            NodePtr r = parse_expr();
            if (t.kind == Tok::Assign) return make_assign(std::move(l), std::move(r));
            return make_compound(compound_op(t.text), std::move(l), std::move(r));
        }
        return l;
    }
    NodePtr parse_or() {
        NodePtr l = parse_and();
        // Starts at no levels, so an expression without this operator costs nothing. The loop does
        // not recurse, but each turn puts the tree so far under a new node, so a long chain makes
        // a deep tree and has to be counted.
        Level chain(*this, 0);
        while (is_op(Sym::Or)) { take(); chain.more(); l = make_binary(Op::Or, std::move(l), parse_and()); }
        return l;
    }
    NodePtr parse_and() {
        NodePtr l = parse_not();
        Level chain(*this, 0);
        while (is_op(Sym::And)) { take(); chain.more(); l = make_binary(Op::And, std::move(l), parse_not()); }
        return l;
    }
    // The operand is again a whole not-level expression, so ".NOT. a = b" negates the comparison,
    // and "!a = b" does the same.
    NodePtr parse_not() {
        Level level(*this);
        if (is_op(Sym::Not) || is_op(Sym::Bang)) { take(); return make_unary(UOp::Not, parse_not()); }
        return parse_relation();
    }
    // All comparisons, "$" among them, share one level and group from the left: a = b = c is (a =
    // b) = c.
    NodePtr parse_relation() {
        NodePtr l = parse_additive();
        Level chain(*this, 0);
        for (;;) {
            Op op;
            switch (op_sym()) {
                case Sym::Eq: op = Op::Eq; break;
                case Sym::ExactEq: op = Op::ExactEq; break;
                case Sym::Ne: op = Op::Ne; break;
                case Sym::Lt: op = Op::Lt; break;
                case Sym::Gt: op = Op::Gt; break;
                case Sym::Le: op = Op::Le; break;
                case Sym::Ge: op = Op::Ge; break;
                case Sym::Contains: op = Op::Contains; break;
                // Any other token ends the chain, so op is set whenever the code below the switch
                // is reached.
                default: return l;
            }
            take();
            chain.more();
            l = make_binary(op, std::move(l), parse_additive());
        }
    }
    NodePtr parse_additive() {
        NodePtr l = parse_multiplicative();
        Level chain(*this, 0);
        for (;;) {
            // One level for either sign, added before the operand is parsed, so that the operand
            // is measured at its true depth.
            if (is_op(Sym::Plus) || is_op(Sym::Minus)) chain.more();
            if (is_op(Sym::Plus)) { take(); l = make_binary(Op::Add, std::move(l), parse_multiplicative()); }
            else if (is_op(Sym::Minus)) { take(); l = make_binary(Op::Sub, std::move(l), parse_multiplicative()); }
            else return l;
        }
    }
    NodePtr parse_multiplicative() {
        NodePtr l = parse_power();
        Level chain(*this, 0);
        for (;;) {
            Op op;
            switch (op_sym()) {
                case Sym::Times: op = Op::Mul; break;
                case Sym::Divide: op = Op::Div; break;
                case Sym::Modulo: op = Op::Mod; break;
                default: return l;
            }
            take();
            chain.more();
            l = make_binary(op, std::move(l), parse_power());
        }
    }
    // Groups from the left: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2, that is 64 and not 512. The operands are
    // unary expressions, so a sign binds tighter than the power: -2 ^ 2 is (-2) ^ 2.
    NodePtr parse_power() {
        NodePtr l = parse_unary();
        Level chain(*this, 0);
        while (is_op(Sym::Power) || is_op(Sym::Power)) { take(); chain.more(); l = make_binary(Op::Pow, std::move(l), parse_unary()); }
        return l;
    }
    NodePtr parse_unary() {
        Level level(*this);
        if (is_op(Sym::Minus)) { take(); return make_unary(UOp::Neg, parse_unary()); }
        if (is_op(Sym::Plus)) { take(); return make_unary(UOp::Plus, parse_unary()); }
        // Reached where parse_not did not get to see the '!', after a tighter operator. Here it
        // covers just the unary operand: "a = !b = c" is (a = !b) = c.
        if (is_op(Sym::Bang)) { take(); return make_unary(UOp::Not, parse_unary()); }
        if (peek().kind == Tok::Inc || peek().kind == Tok::Dec) {
            int delta = take().kind == Tok::Inc ? 1 : -1;
            // A postfix expression, so "++a[1]" changes the element and "++a + 1" changes just a.
            NodePtr target = parse_postfix();
            if (!target->assignable()) fail("cannot assign to this");
            return make_incdec(std::move(target), delta, true);
        }
        NodePtr n = parse_postfix();
        // If the value cannot be assigned to, the sign stays unread: "5++" ends after the 5, and
        // run() then complains of the rest or, in prefix mode, hands it back.
        if ((peek().kind == Tok::Inc || peek().kind == Tok::Dec) && n->assignable()) {
            int delta = take().kind == Tok::Inc ? 1 : -1;
            return make_incdec(std::move(n), delta, false);
        }
        return n;
    }
    // a[i], a[i][j] and a[i, j] (the same as a[i][j]).
    NodePtr parse_postfix() {
        NodePtr n = parse_primary();
        Level chain(*this, 0);
        while (peek().kind == Tok::LBracket) {
            take();
            chain.more();
            for (;;) {
                // Each index wraps the node made so far, so a[1, 2] becomes the subscript 2 of the
                // subscript 1 of a.
                n = make_subscript(std::move(n), parse_expr());
                if (peek().kind != Tok::Comma) break;
                take();
            }
            expect(Tok::RBracket, "']'");
        }
        return n;
    }

    // Finds what a name refers to, nearest first: parameters of the enclosing blocks, then the
    // names the scope knows, and failing both a variable known by its name alone.
    NodePtr name_node(std::string_view written) {
        const std::string name(written);
        int levels = static_cast<int>(blocks_.size());
        if (levels > 0) {
            // The same key that parse_block stores for its parameters; the two must stay alike or
            // no parameter would be found.
            const std::string key = memvar_key(name);
            // From the innermost block outwards, so an inner parameter hides an outer one of the
            // same name. The node stores how many frames out the slot lies: with two blocks open,
            // a parameter of the inner one gets 0 and of the outer one 1.
            for (int level = levels - 1; level >= 0; --level) {
                const auto& params = blocks_[static_cast<std::size_t>(level)];
                for (std::size_t i = 0; i < params.size(); ++i)
                    if (params[i] == key) return make_local(levels - 1 - level, static_cast<int>(i), name);
            }
        }
        if (scope_) {
            if (const NameSlot* s = scope_->find(upper(name))) {
                // The declared kind is looked at before cell and index, so a name declared as a
                // memvar or field does not become a static or a local.
                if (s->declared == NameSlot::Declared::Memvar) return make_memvar(name);
                if (s->declared == NameSlot::Declared::Field)
                    return make_alias_field(s->alias.empty() ? std::string("FIELD") : s->alias, name);
                if (s->cell) return make_static(s->cell, name);
                // The scope's own locals lie outside all open blocks, so they are as many frames
                // out as there are blocks: 0 in plain code, 2 inside a block within a block.
                return make_local(levels, s->index, name);
            }
        }
        return make_variable(name);
    }

    // The name must be the caller's copy of the token, as it is still read after the arguments
    // have been parsed. args, by_ref and literals grow together, one entry for each argument.
    NodePtr parse_call(const Token& name) {
        take();  // (
        std::vector<NodePtr> args;
        std::vector<bool> by_ref;
        std::string literals;
        // "f()" has no arguments, while "f(,)" has two undefined ones.
        if (peek().kind != Tok::RParen) {
            for (;;) {
                bool ref = false;
                char literal = ' ';
                // An empty argument ("f(a,,b)") passes an undefined value.
                if (peek().kind == Tok::Comma || peek().kind == Tok::RParen) {
                    args.push_back(make_literal(Value()));
                } else if (peek().kind == Tok::At) {
                    take();
                    // A postfix expression, so "@a[1]" is accepted and an operator after it is not
                    // taken in.
                    NodePtr target = parse_postfix();
                    if (!target->is_name() && !target->assignable()) fail("expected a variable after '@'");
                    args.push_back(std::move(target));
                    ref = true;
                } else {
                    // Kept by value, since parsing the argument overwrites the token.
                    const Tok first = peek().kind;
                    const int taken = taken_;
                    args.push_back(parse_expr());
                    // An argument counts as a literal if it took exactly one token: "x" in quotes
                    // is 'C', but -1 takes two tokens and stays ' ', as does a lone variable name.
                    if (taken_ == taken + 1)
                        literal = first == Tok::String ? 'C' : first == Tok::Number ? 'N' : first == Tok::Logical ? 'L' : ' ';
                }
                literals.push_back(literal);
                by_ref.push_back(ref);
                if (peek().kind != Tok::Comma) break;
                take();
            }
        }
        expect(Tok::RParen, "')'");
        if (calls_.empty()) calls_.reserve(4);  // an expression seldom calls more
        // Recorded before args is moved from, as its size is needed. Arguments are parsed first,
        // so f(g()) lists g ahead of f.
        calls_.push_back(CallSite{std::string(name.text), name.offset, args.size(), std::move(literals)});
        // Three arguments make a conditional node of its own; with any other number it stays an
        // ordinary call. Either way it has been recorded as a call above.
        if ((same_ignoring_case(name.text, "IIF") || same_ignoring_case(name.text, "IF")) && args.size() == 3)
            return make_iif(std::move(args[0]), std::move(args[1]), std::move(args[2]));
        return make_call(std::string(name.text), std::move(args), std::move(by_ref));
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
        // Pushed before the body is parsed, so its names find the parameters, and after they have
        // been counted, since the move empties the list.
        blocks_.push_back(std::move(params));
        if (peek().kind != Tok::RBrace) {
            for (;;) {
                code->body.push_back(parse_expr());
                if (peek().kind != Tok::Comma) break;
                take();
            }
        }
        // From here on the parameters are out of sight, so a name after the block cannot resolve
        // to them.
        blocks_.pop_back();
        if (peek().kind != Tok::RBrace) fail("expected '}'");
        std::size_t close = peek().end;
        take();
        // The source from '{' up to and including '}', as a copy of the block's own, because the
        // parsed text need not live as long as the block. "{|x| x}" at offset 0 closes at 7 and
        // keeps all 7 characters.
        code->text = std::string(text_.substr(open, close - open));
        return make_block(std::move(code));
    }

    NodePtr parse_primary() {
        const Token& next = peek();
        if (next.kind == Tok::Bad) fail(lex_.error());
        if (next.kind == Tok::End) fail("expected a value");
        // A copy, because the cases below look further ahead and would overwrite the token.
        Token t = take();
        switch (t.kind) {
            case Tok::Number:
            case Tok::Logical:
                return make_literal(literal_value(t));
            case Tok::String:
                return make_text(std::string(t.text));
            case Tok::LParen: {
                NodePtr n = parse_expr();
                // (a, b, c): each in turn, the value of the last.
                while (peek().kind == Tok::Comma) {
                    take();
                    std::vector<NodePtr> parts;
                    // Every comma wraps what came before: (a, b, c) is a sequence of the sequence
                    // a, b and of c.
                    parts.push_back(std::move(n));
                    parts.push_back(parse_expr());
                    n = make_sequence(std::move(parts));
                }
                expect(Tok::RParen, "')'");
                if (peek().kind == Tok::Arrow) {  // (n)->name: a field of area n
                    take();
                    if (peek().kind != Tok::Ident) fail("expected a field name after '->'");
                    return make_area_field(std::move(n), std::string(take().text));
                }
                // Brackets make no node of their own; this flag on the inner node is all that
                // remains of them.
                n->parenthesized = true;
                return n;
            }
            case Tok::LBrace: {
                // A '|' right after the brace makes it a code block; its text starts at the brace,
                // hence the offset.
                if (peek().kind == Tok::Pipe) return parse_block(t.offset);
                std::vector<NodePtr> items;
                // "{}" is an empty array. An item left out is an undefined value, also after the
                // last comma: "{1,}" has two items.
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
                // The name is resolved like any other, so a block parameter or a local can supply
                // the macro's text.
                return make_macro(name_node(t.text), std::string(t.suffix));
            case Tok::MacroParen: {
                expect(Tok::LParen, "'('");
                NodePtr inner = parse_expr();
                expect(Tok::RParen, "')'");
                return make_macro(std::move(inner), "");
            }
            case Tok::Ident: {
                // What follows the name decides, and NIL is tested after that: "NIL->x" is a field
                // and "NIL(1)" a call, and only a bare NIL is the undefined value.
                if (peek().kind == Tok::Arrow) {
                    take();
                    if (peek().kind == Tok::LParen) {
                        take();
                        NodePtr inner = parse_expr();
                        expect(Tok::RParen, "')'");
                        return make_alias_expr(std::string(t.text), std::move(inner));
                    }
                    if (peek().kind != Tok::Ident) fail("expected a field name after '->'");
                    return make_alias_field(std::string(t.text), std::string(take().text));
                }
                if (peek().kind == Tok::LParen) return parse_call(t);
                if (same_ignoring_case(t.text, "NIL")) return make_literal(Value());
                return name_node(t.text);
            }
            default:
                // Not fail(), which would report the position of the next token: the offending one
                // has already been taken.
                throw SyntaxError{"expected a value", t.offset};
        }
    }

    std::string_view text_;
    Lexer lex_;
    const NameScope* scope_;
    Token cur_;
    // Whether cur_ holds a token that has been read but not yet taken.
    bool have_ = false;
    int taken_ = 0;  // tokens taken so far: a literal argument is one
    Tok prev_ = Tok::End;
    std::vector<std::vector<std::string>> blocks_;  // parameters of the blocks being parsed, innermost last
    std::vector<CallSite> calls_;
};

}  // namespace

// Each call has a parser of its own, so parses share no state. Errors reach the caller as
// SyntaxError with an offset into the text, which has to stay alive until the call returns.
Parsed parse_text(std::string_view text, const NameScope* scope, bool prefix, bool statement) {
    return Parser(text, scope).run(prefix, statement);
}

}  // namespace vk::expr
