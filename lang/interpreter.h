// Runs parsed programs on a run time: loads files (once per change),
// registers their procedures by name, calls them with their frames, and
// turns how a run ended into an exit status.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <functional>
#include <string>
#include <vector>

#include "lang/program.h"
#include "core/errors.h"
#include "core/runtime.h"

namespace vk::lang {

// A run-time error no handler took: the program ends with it.
struct ProgramError {
    std::string file;
    int line = 0;
    std::string procedure;
    std::string message;
};

// A BREAK out of the ERRORBLOCK() block: a BEGIN SEQUENCE takes it like any
// BREAK; one that no sequence takes ends the program with the error, so the
// error is never lost.
struct ErrorBreak : BreakSignal {
    ProgramError error;
};

// Alt-C or SIGINT stopped the program.
struct Cancelled {
    std::string file;
    int line = 0;
};

// The syntax errors of a file that was to be run.
struct LoadFailure {
    std::vector<Diagnostic> errors;
    std::string message;  // for a file that could not be read
};

// A version of a file on disk (all -1: no file).
struct FileStamp {
    long long modified = -1, size = -1;
    unsigned long long inode = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Set from a signal handler; the interpreter looks at it between statements.
extern std::atomic<bool> cancel_requested;
// Statements left to run before the interpreter looks at cancel_requested
// and the keyboard again. The signal handler sets it to 1 as well, so the
// next statement looks at once.
extern std::atomic<int> steps_to_look;

class Interpreter;

// The state of one procedure being run.
class Exec {
public:
    Exec(Interpreter& in, const ProcDef& proc, Args* args, std::size_t passed, Value& result);
    Interpreter& in;
    const ProcDef& proc;
    // The argument list, written back at the end for arguments passed by
    // reference; null for a call that put its arguments in the slots.
    Args* args;
    std::size_t passed;  // PCOUNT()
    // PARAMETERS names, in argument order; made by the first PARAMETERS.
    std::unique_ptr<std::vector<std::string>> parameters;
    Value& result;  // where the caller wants the value RETURN gives
    Runtime& rt() { return runtime; }

private:
    Runtime& runtime;  // the interpreter's, held here: every statement asks for it
};

class Interpreter {
public:
    explicit Interpreter(Runtime& rt);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    Runtime& rt() { return rt_; }

    // Loads a file (from the cache when it has not changed) and registers
    // its procedures; throws LoadFailure.
    std::shared_ptr<const Program> load(const std::string& path);
    // Parses a text as if it were the file (for checks); nothing is registered.
    static std::shared_ptr<Program> parse_file_text(std::string_view text, const std::string& path);
    // A source file's text in code page 437, read as the editor reads it
    // (UTF-8 or CP437 on disk); nullopt when it cannot be, with the reason
    // in `why` ("No such file or directory", "line 3: '€' has no code page
    // 437 form").
    static std::optional<std::string> read_file(const std::string& path, std::string* why = nullptr);

    // Takes the text as the file's own (the editor's text, not yet written
    // out) for as long as the file on disk does not change.
    void provide_text(const std::string& path, std::string_view text);
    // Runs a file's main procedure with the arguments as character parameters.
    void run_main(const std::string& path, const std::vector<std::string>& args);
    Value call(const ProcDef& p, Args& args);
    // The same with the LOCAL slots taken and the arguments in them; the
    // value goes into result.
    void call_in(const ProcDef& p, Value* slots, std::size_t passed, Args* args, Value& result);
    // DO name: the procedure called by name, found where the language looks.
    Value call_by_name(const std::string& name, Args& args);

    // SET PROCEDURE TO file: its procedures become callable.
    void set_procedure_file(const std::string& name);
    // The directory the main program lies in: DO NAME looks for NAME.PRG there.
    const std::string& program_dir() const { return dir_; }
    // Another place to find procedures when no file has them (the program table).
    using ProgramSource = std::function<std::optional<std::string>(const std::string& upper_name)>;
    void set_program_source(ProgramSource s) { program_source_ = std::move(s); }

    // Where the statement being run stands: the file of the procedure being run.
    const std::string& file() const;

    // ERRORLEVEL(), the exit status a normal end or QUIT gives.
    int errorlevel() const { return errorlevel_; }
    void set_errorlevel(int n) { errorlevel_ = n; }
    // ERRORBLOCK(): the block that handles run-time errors (undefined: none).
    Value error_block;
    // SETCANCEL(): whether Alt-C stops the program.
    bool cancel_enabled = true;

    // Between statements: Alt-C and SIGINT end the program. One counter
    // is all a statement pays. Not a read-modify-write: a signal between
    // the load and the store is lost to the counter, which then looks at
    // the request at most kStepsBetweenLooks statements later.
    void check_cancel() {
        const int left = steps_to_look.load(std::memory_order_relaxed) - 1;
        steps_to_look.store(left, std::memory_order_relaxed);
        if (left <= 0) [[unlikely]] look_for_cancel();
    }
    static constexpr int kStepsBetweenLooks = 4096;
    // In every keyboard wait of the run: Alt-C, or a break asked for by a
    // signal, stops the program there unless SETCANCEL(.F.).
    void watch_break(int code);

    // PCOUNT(): the arguments of the procedure being run.
    int pcount() const;

    static constexpr std::size_t kMaxDepth = 1500;
    // Calls this deep weigh the frames beneath them, which may hold this much.
    static constexpr std::size_t kDepthBeforeWeighing = 64;
    static constexpr std::size_t kFramesMemory = std::size_t{512} << 20;

private:
    std::shared_ptr<const Program> parse_cached(const std::string& path);
    void preload(const std::string& path);
    void register_program(const std::shared_ptr<const Program>& p);
    void register_functions();
    bool find_procedure(const std::string& upper_name);
    [[gnu::noinline]] void look_for_cancel();
    void poll_cancel_key();
    [[noreturn, gnu::noinline, gnu::cold]] void too_deep(const ProcDef& p);
    // call_in past kDepthBeforeWeighing, and the call itself.
    [[gnu::noinline]] void call_weighed(const ProcDef& p, Value* slots, std::size_t passed, Args* args, Value& result);
    void run_call(const ProcDef& p, Value* slots, std::size_t passed, Args* args, Value& result);
    [[gnu::noinline, gnu::cold]] Value out_of_memory();
    // At the end of a call with an argument list: what goes back to the caller's variables.
    [[gnu::noinline]] void give_back_arguments(const Exec& ex, Args& args);

    Runtime& rt_;
    std::map<std::string, std::pair<FileStamp, std::shared_ptr<const Program>>> cache_;  // by path: version, tree
    std::vector<std::shared_ptr<const Program>> loaded_;
    static inline const std::string kNoFile;
    std::string dir_ = ".";
    ProgramSource program_source_;
    int errorlevel_ = 0;
    double shown_at_ = 0;  // when poll_cancel_key last brought the screen up to date
    Exec* exec_ = nullptr;  // the procedure being run
    std::set<std::string> looking_;  // names being looked for in files, against loops
    // The names this interpreter registered: a program's procedures.
    std::set<std::string> program_names_;
    // Main procedures of files named like a built-in function (DATE.PRG):
    // DO DATE runs them, while DATE() stays the function.
    std::map<std::string, const ProcDef*> file_mains_;
    Interpreter* previous_ = nullptr;
    std::size_t frames_held_ = 0;  // what the weighed frames hold (call_in)
    // Let go when memory runs out, so that the error can still be reported.
    static constexpr std::size_t kMemoryReserve = std::size_t{1} << 20;
    std::unique_ptr<char[]> memory_reserve_;
};


inline Exec::Exec(Interpreter& in, const ProcDef& proc, Args* args, std::size_t passed, Value& result)
    : in(in), proc(proc), args(args), passed(passed), result(result), runtime(in.rt()) {}

inline const std::string& Interpreter::file() const {
    return exec_ && exec_->proc.file ? *exec_->proc.file : kNoFile;
}

// Runs the statements in turn; the first that does not end with Next ends
// the body. Inline: it is the inner loop of every procedure and block.
inline Flow run_body(Exec& ex, const Body& body) {
    Runtime& rt = ex.rt();
    for (const StatementPtr& s : body) {
        rt.set_line(s->line);
        ex.in.check_cancel();
        Flow f = s->run(ex);
        if (f != Flow::Next) return f;
    }
    return Flow::Next;
}

// The directory a file path lies in ("." for a bare name).
std::string dir_of(const std::string& path);

// The interpreter of the run being made (one per process run).
Interpreter& interp();

}  // namespace vk::lang
