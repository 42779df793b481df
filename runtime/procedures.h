// Procedures called by name: the memo editor's and ACHOICE's user
// functions, SET KEY bindings, the error handlers, and functions named in
// expressions. Also the stack of active procedure names for PROCNAME().
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/memvars.h"
#include "formats/value.h"

namespace vk {

using Procedure = std::function<Value(Args&)>;

// Whether a function may run in an expression read from a file (an index
// key): a safe one only computes a value from its arguments, fields,
// variables, settings and the clock; an unsafe one writes or reads files,
// runs commands, waits for keys or changes state (variables, arrays, work
// areas, the screen, settings). Every function is registered with its mark.
enum class Safety { Safe, Unsafe };
inline constexpr Safety kSafe = Safety::Safe;
inline constexpr Safety kUnsafe = Safety::Unsafe;

// An operation of the application as it is registered by name.
using Operation = Value (*)(const Args&);
struct NamedOperation {
    const char* name;
    Operation op;
};

class Procedures {
public:
    // Names are kept in upper case and looked up without regard to case.
    void define(std::string_view name, Safety safety, Procedure p);
    // A procedure (a handler, a user function, an operation of the
    // application): never safe in a key read from a file.
    void define(std::string_view name, Procedure p) { define(name, kUnsafe, std::move(p)); }
    // Registers a table of operations, each under its name, as unsafe.
    void define_all(std::initializer_list<NamedOperation> operations);
    void remove(std::string_view name);
    const Procedure* find(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }
    // True when the name is registered and marked safe.
    bool is_safe(std::string_view name) const;

    // The stack of active procedures, innermost last.
    void push(std::string name) { stack_.push_back(std::move(name)); }
    void pop() { stack_.pop_back(); }
    // PROCNAME(level): 0 the innermost; "" beyond the outermost.
    std::string procname(int level = 0) const;
    std::size_t depth() const { return stack_.size(); }

private:
    struct Entry {
        Procedure call;
        Safety safety;
    };
    std::unordered_map<std::string, Entry> table_;
    std::vector<std::string> stack_;
};

class Runtime;

// An active procedure: its name is on the stack and its privates live
// while this object does.
class ProcFrame {
public:
    ProcFrame(Runtime& rt, std::string name);
    ~ProcFrame();
    ProcFrame(const ProcFrame&) = delete;
    ProcFrame& operator=(const ProcFrame&) = delete;
    // PRIVATE name := v, visible to everything this procedure calls.
    void private_var(std::string_view name, Value v);

private:
    Runtime& rt_;
    PrivateScope scope_;
};

}  // namespace vk
