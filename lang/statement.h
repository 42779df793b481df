// The statement tree: each node knows where it was written, which command
// it is and the bodies it holds, and runs itself against the interpreter's
// state of the procedure being run. Tools walk it through for_each_body
// and for_each_clause; the interpreter only calls run.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace vk {
class Expression;
}

namespace vk::lang {

class Exec;

// How a statement ended: go on with the next one, or leave a loop or the procedure.
enum class Flow { Next, Exit, Loop, Return };

struct Statement;
using StatementPtr = std::unique_ptr<Statement>;
using Body = std::vector<StatementPtr>;

struct Statement {
    int line = 0;  // of the source file the procedure is in
    int col = 1;
    int end_line = 0;  // its last line: a block's closing line, a continued line's last part
    // The command's keywords as its table lists them ("IF", "DO WHILE",
    // "SET PROCEDURE", "?"); "" for a line that is an expression.
    std::string_view keyword;
    virtual ~Statement() = default;
    virtual Flow run(Exec& ex) const = 0;
    // The bodies a block statement holds, in the order of the text.
    virtual void for_each_body(const std::function<void(const Body&)>& f) const { (void)f; }
    // The expressions it was written with, by the name of their clause.
    virtual void for_each_clause(const std::function<void(std::string_view, const Expression&)>& f) const {
        (void)f;
    }
};

// run_body(ex, body), with the interpreter (interpreter.h), runs a body.

}  // namespace vk::lang
