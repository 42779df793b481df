// The statement tree: each node knows the line it was written on and runs
// itself against the interpreter's state of the procedure being run.
#pragma once

#include <memory>
#include <vector>

namespace vk::lang {

class Exec;

// How a statement ended: go on with the next one, or leave a loop or the procedure.
enum class Flow { Next, Exit, Loop, Return };

struct Statement {
    int line = 0;  // of the source file the procedure is in
    virtual ~Statement() = default;
    virtual Flow run(Exec& ex) const = 0;
};
using StatementPtr = std::unique_ptr<Statement>;
using Body = std::vector<StatementPtr>;

// run_body(ex, body), with the interpreter (interpreter.h), runs a body.

}  // namespace vk::lang
