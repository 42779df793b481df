// Expressions given as text (index keys, filters, display expressions,
// macros, TYPE()): parsed once into a tree, evaluated many times.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "formats/value.h"

namespace vk {

class Runtime;
class Procedures;

namespace expr {
struct Node;
}

class Expression {
public:
    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    // Parses the text; on a syntax error ok() is false and error() says why.
    static Expression parse(std::string_view text);
    bool ok() const { return root_ != nullptr; }
    const std::string& error() const { return error_; }
    const std::string& text() const { return text_; }

    // True when it parsed and evaluating it can only read: every function
    // it calls is registered safe (an index key read from a file must be).
    bool is_safe(const Procedures& procs) const;

    // Evaluates against the run time's variables and fields. Errors go to
    // the run time's handlers; a syntax error is an "expression error".
    Value eval(Runtime& rt) const;

private:
    friend std::string type_of_text(Runtime& rt, std::string_view text);
    std::string text_;
    std::string error_;
    std::unique_ptr<expr::Node> root_;
};

// Macro evaluation: parse and evaluate in one go.
Value evaluate_text(Runtime& rt, std::string_view text);

// TYPE(text): the type letter of the expression's value; "U" when a name in
// it is undefined (or it fails otherwise), "UE" when it does not parse.
std::string type_of_text(Runtime& rt, std::string_view text);

}  // namespace vk
