// The statement tree: each node knows where it was written, which command
// it is, the clauses it was written with and the bodies it holds, and runs
// itself against the interpreter's state of the procedure being run. Tools
// walk it through for_each_body and clauses; the interpreter only calls run.
#pragma once

#include <functional>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "expr/expr.h"
#include "lang/range.h"

namespace vk::lang {

class Exec;

// How a statement ended: go on with the next one, or leave a loop or the procedure.
enum class Flow { Next, Exit, Loop, Return };

// One clause of a statement as written: USE's file, ALIAS c, INDEX a, NEW.
struct Clause {
    enum class Kind : char {
        Expression,  // an expression (a file or alias name is one too: it gives the name as text)
        Name,        // a name that is no expression: FIELDS a, b; LOCAL x; NEXT i
        Text,        // taken as written: RUN's command, DELIMITED WITH's character
        Word,        // a keyword standing alone: NEW, ALL, UNIQUE, ON
    };
    // The keyword written before it, as the command lists it ("ALIAS",
    // "TO", "WITH"), or the command's own for what follows the command's
    // keywords ("USE", "?", "WHILE"); a Word's own keyword; "" for a line
    // that is an expression.
    std::string_view name;
    Kind kind = Kind::Expression;
    Expression expression;  // Kind::Expression: the very expression the statement runs
    Range range;            // the clause's text, its keyword left out
};

struct Statement;
using StatementPtr = std::unique_ptr<Statement>;
using Body = std::vector<StatementPtr>;

struct Statement {
    int line = 0;  // of the source file the procedure is in
    int col = 1;
    // Just past its last character: a block's closing line, a continued line's last part.
    int end_line = 0;
    int end_col = 1;
    // The command's keywords as its table lists them ("IF", "DO WHILE",
    // "SET PROCEDURE", "?"); "" for a line that is an expression.
    std::string_view keyword;
    // Its clauses in the order of the text; a block's are those of its
    // opening line and of the lines inside it that take one (ELSEIF, CASE,
    // RECOVER USING).
    std::span<const Clause> clauses() const {
        return clause_pool ? std::span<const Clause>(clause_pool->data() + clauses_from, clauses_count)
                           : std::span<const Clause>();
    }
    // Where they are kept: the program's clauses, all of its statements' in one list.
    const std::vector<Clause>* clause_pool = nullptr;
    std::uint32_t clauses_from = 0, clauses_count = 0;
    Range range() const { return {{line, col}, {end_line, end_col}}; }
    virtual ~Statement() = default;
    virtual Flow run(Exec& ex) const = 0;
    // The bodies a block statement holds, in the order of the text.
    virtual void for_each_body(const std::function<void(const Body&)>& f) const { (void)f; }
};

// run_body(ex, body), with the interpreter (interpreter.h), runs a body.

}  // namespace vk::lang
