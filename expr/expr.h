// Expressions of the language, given as text (index keys, filters, display
// expressions, macros, TYPE(), and every expression of a program's
// statements): parsed once into a tree, evaluated many times. This is the
// one expression grammar of the system.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/value.h"
#include "core/locals.h"

namespace vk {

class Runtime;
class Procedures;

namespace expr {
struct Node;
struct BlockCode;
}  // namespace expr

// A code block {|params| expr, ...}: its compiled body and the frame of the
// procedure (or block) it was made in, whose LOCALs it still sees.
struct Block {
    std::shared_ptr<const expr::BlockCode> code;
    FramePtr outer;
};

// Lets go of a call's frame once the call has ended. A frame that nothing
// but code blocks in its own slots holds is emptied first: the blocks and
// the frame would keep each other, and nothing else can reach them.
void release_frame(FramePtr& frame) noexcept;

// EVAL(block, args...): the value of the block's last expression.
Value eval_block(Runtime& rt, const Block& b, const Args& args);
// The same for a value; a value that is not a block is a type error.
Value eval_block(Runtime& rt, const Value& block, const Args& args);

// Where a LOCAL or STATIC name lives, as the program's parser knows it: a
// LOCAL is a slot of the procedure's frame, a STATIC a cell of its own.
struct NameSlot {
    int index = -1;               // LOCAL: position in the frame
    std::shared_ptr<Value> cell;  // STATIC: the variable itself
    // MEMVAR name: a memory variable even where a field has the name;
    // FIELD name: a field of the current work area, never a variable.
    enum class Declared : char { Slot, Memvar, Field };
    Declared declared = Declared::Slot;
    std::string alias;  // FIELD name IN alias: the field of that area

};

// The LOCAL and STATIC names visible where an expression stands; names it
// does not know are memory variables or fields, found when evaluated.
class NameScope {
public:
    virtual ~NameScope() = default;
    virtual const NameSlot* find(const std::string& upper_name) const = 0;
};

// A function called by name in an expression, for checks of the program.
struct CallSite {
    std::string name;    // as written
    std::size_t offset;  // of the name in the text
    std::size_t args = 0;
    std::string literals;  // per argument: 'C', 'N' or 'L' for a literal of that type, ' ' for others
};

// An expression's parsed form is shared and never changes once parsed: a
// copy (a statement's clause beside the statement's own) is one reference.
class Expression {
public:
    Expression();
    ~Expression();
    Expression(const Expression&);
    Expression& operator=(const Expression&);
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    // Parses the whole text; on a syntax error ok() is false and error() says why.
    static Expression parse(std::string_view text, const NameScope* scope = nullptr);
    // Parses the expression at the start of text and stops before the first
    // token that cannot go on with it (", TO 10", " SAY ..."): used() is how
    // many bytes it took. A statement's parser goes on from there.
    static Expression parse_prefix(std::string_view text, const NameScope* scope = nullptr);
    // As parse_prefix for an expression that stands as a statement: there a
    // '=' between a variable and a value assigns rather than compares.
    static Expression parse_statement(std::string_view text, const NameScope* scope = nullptr);

    bool ok() const { return root_ != nullptr; }
    const std::string& error() const;
    std::size_t error_offset() const;
    const std::string& text() const;
    std::size_t used() const;
    const std::vector<CallSite>& calls() const;

    // True when it parsed and evaluating it can only read: every function
    // it calls is registered safe (an index key read from a file must be).
    bool is_safe(const Procedures& procs) const;

    // Evaluates against the run time's variables and fields. Errors go to
    // the run time's handlers; a syntax error is an "expression error".
    Value eval(Runtime& rt) const;
    // The same, stored in out (a function's result).
    void eval_into(Runtime& rt, Value& out) const;
    // Evaluates a condition: 1 or 0 for a logical value, with no Value made
    // for it; -1 for any other value, which is left in `other`.
    int truth(Runtime& rt, Value& other) const;

    // A variable, field, array element or macro that a value can be stored in.
    bool assignable() const;
    // A plain variable name, not in parentheses: DO ... WITH passes it by reference.
    bool by_reference() const;
    // The name of a plain memory variable (for PRIVATE x := ..., PARAMETERS); "" otherwise.
    std::string variable_name() const;
    void assign(Runtime& rt, Value v) const;
    // The variable the expression names, in place, when it is a LOCAL,
    // STATIC or memory variable; null otherwise (use eval and assign).
    Value* place(Runtime& rt) const;
    // Evaluates for the effect alone, as a statement does.
    void run(Runtime& rt) const;
    // The parsed tree (null when the text did not parse), for the statements
    // of a program that evaluate it inline (runtime/expr_tree.h).
    const expr::Node* root() const { return root_; }

private:
    static Expression parse_with(std::string_view text, const NameScope* scope, bool prefix, bool statement);
    struct Form;
    std::shared_ptr<const Form> form_;  // null: never parsed
    const expr::Node* root_ = nullptr;  // the form's tree, kept at hand for evaluating
};

// Macro evaluation: parse and evaluate in one go.
Value evaluate_text(Runtime& rt, std::string_view text);

// TYPE(text): the type letter of the expression's value; "U" when a name in
// it is undefined (or it fails otherwise), "UE" when it does not parse.
std::string type_of_text(Runtime& rt, std::string_view text);

}  // namespace vk
