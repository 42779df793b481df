// Procedures called by name: the memo editor's and ACHOICE's user
// functions, SET KEY bindings, the error handlers, and functions named in
// expressions. Also the stack of active procedure names for PROCNAME().
#pragma once

#include <cstdint>
#include <memory>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/memvars.h"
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

// A procedure of a program that takes its arguments straight into its
// LOCAL slots, so that a function call in an expression makes no argument
// list: the caller takes `slots` values from the run time's value stack,
// evaluates the arguments into the first `params` of them and calls.
struct DirectCall {
    std::size_t params = 0;
    std::size_t slots = 0;
    virtual ~DirectCall() = default;
    // passed: how many arguments the call had. The slots stay the caller's
    // to give back. The function's value goes straight into result (NIL
    // when it returns none).
    virtual void call(Value* locals, std::size_t passed, Value& result) const = 0;
};

class Procedures {
public:
    // Names are kept in upper case and looked up without regard to case.
    void define(std::string_view name, Safety safety, Procedure p);
    // A procedure (a handler, a user function, an operation of the
    // application): never safe in a key read from a file.
    void define(std::string_view name, Procedure p) { define(name, kUnsafe, std::move(p)); }
    // A program's procedure, also callable directly.
    void define(std::string_view name, Procedure p, std::shared_ptr<const DirectCall> direct);
    // Registers a table of operations, each under its name, as unsafe.
    void define_all(std::initializer_list<NamedOperation> operations);
    void remove(std::string_view name);
    // Replaces a registered procedure by what wrap makes of it, once: a
    // name guarded before, or not registered, is left alone.
    void guard(std::string_view name, const std::function<Procedure(Procedure)>& wrap);
    const Procedure* find(std::string_view name) const;
    // The same for a name already in upper case (saves a copy per call).
    const Procedure* find_key(const std::string& upper_name) const;
    // The direct form of a name find_key has found; null when it has none.
    const DirectCall* direct_key(const std::string& upper_name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }
    // True when the name is registered and marked safe.
    bool is_safe(std::string_view name) const;
    // Whether the name is registered now, without asking the finder.
    bool defined(std::string_view name) const;

    // Asked for a name the table lacks: it may define it (a program's
    // procedure found in a file) and answer true.
    using Finder = std::function<bool(const std::string& upper_name)>;
    // Bumped by every define and remove: a caller may keep what find gave
    // while it stays the same.
    uint64_t generation() const { return generation_; }
    void set_finder(Finder f) { finder_ = std::move(f); }

    // The stack of active procedures, innermost last, each with the line
    // its caller stood at.
    // The name is kept in upper case. Entries stay allocated when popped, so
    // a call in a loop or a recursion copies its name into one of them.
    void push(std::string_view name, int caller_line = 0);
    // The same for a name in upper case that outlives the entry (a
    // program's procedure): nothing is copied.
    void push_kept(const std::string& upper_name, int caller_line) {
        Active& a = next_entry();
        a.kept = &upper_name;
        a.caller_line = caller_line;
    }
    // Gives the line the caller stood at.
    int pop() { return stack_[--depth_].caller_line; }
    // PROCNAME(level): 0 the innermost; "" beyond the outermost.
    std::string procname(int level = 0) const;
    // PROCLINE(level): current_line for 0, else the line the procedure
    // `level` steps out stands at; 0 beyond the outermost.
    int procline(int level, int current_line) const;
    std::size_t depth() const { return depth_; }

    // Argument lists kept from earlier calls, so that a call in a loop or a
    // recursion allocates none once it has run; use SpareArgs. They are
    // lent and given back in nested order, and never move while lent.
    Args& take_args() {
        if (args_lent_ == arg_lists_.size()) arg_lists_.push_back(std::make_unique<Args>());
        return *arg_lists_[args_lent_++];
    }
    void give_back_args() { arg_lists_[--args_lent_]->clear(); }

private:
    std::vector<std::unique_ptr<Args>> arg_lists_;  // the first args_lent_ are in use
    std::size_t args_lent_ = 0;
    struct Entry {
        Procedure call;
        Safety safety;
        std::shared_ptr<const DirectCall> direct;
        bool guarded = false;
    };
    struct Active {
        std::string copied;                  // the name, when it was copied
        const std::string* kept = nullptr;  // the name, when it outlives the entry
        int caller_line;
        const std::string& name() const { return kept ? *kept : copied; }
    };
    // The entry above the active ones, made the first time it is reached.
    Active& next_entry() {
        if (depth_ == made_) {
            stack_.emplace_back();
            ++made_;
        }
        return stack_[depth_++];
    }
    std::unordered_map<std::string, Entry> table_;
    std::vector<Active> stack_;  // the first depth_ are active
    std::size_t depth_ = 0;
    std::size_t made_ = 0;  // stack_.size(), kept: asking the vector divides
    Finder finder_;
    uint64_t generation_ = 0;
};

// An argument list lent for one call and given back after it.
struct SpareArgs {
    explicit SpareArgs(Procedures& p) : procs(p), args(p.take_args()) {}
    ~SpareArgs() { procs.give_back_args(); }
    SpareArgs(const SpareArgs&) = delete;
    SpareArgs& operator=(const SpareArgs&) = delete;
    Procedures& procs;
    Args& args;
};

class Runtime;

// An active procedure: its name is on the stack and its privates live
// while this object does.
class ProcFrame {
public:
    ProcFrame(Runtime& rt, std::string_view name);  // also keeps the caller's line
    // For a name in upper case that lives longer than the frame.
    struct KeptName {
        const std::string& upper_name;
    };
    // Defined with Runtime (runtime.h): a program's every call makes one.
    inline ProcFrame(Runtime& rt, KeptName name);
    inline ~ProcFrame();
    ProcFrame(const ProcFrame&) = delete;
    ProcFrame& operator=(const ProcFrame&) = delete;
    // PRIVATE name := v, visible to everything this procedure calls.
    void private_var(std::string_view name, Value v);

private:
    Runtime& rt_;
    PrivateScope scope_;
    int caller_line_;
};

}  // namespace vk
