#include "lang/interpreter.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "formats/dospath.h"
#include "lang/functions.h"
#include "core/errors.h"
#include "core/keyboard.h"
#include "runtime/signatures.h"
#include "core/source_file.h"
#include "formats/textfns.h"
#include "terminal/termination.h"

namespace vk::lang {

std::atomic<bool> cancel_requested{false};
std::atomic<int> steps_to_look{Interpreter::kStepsBetweenLooks};

namespace {

// What interp() returns. Each Interpreter puts itself here and its destructor puts the previous
// one back, so nested ones must end in the reverse order of their making.
Interpreter* current = nullptr;

// A program's procedure as a function call in an expression reaches it.
struct ProgramCall : DirectCall {
    Interpreter& in;
    const ProcDef& def;
    std::shared_ptr<const Program> keep;
    ProgramCall(Interpreter& i, const ProcDef& d, std::shared_ptr<const Program> k)
        : in(i), def(d), keep(std::move(k)) {
        params = static_cast<std::size_t>(d.declared_params);
        slots = static_cast<std::size_t>(d.frame_size);
    }
    // The call's entry and exit inlined: this is the call of every
    // program function in an expression.
    [[gnu::flatten]] void call(Value* locals, std::size_t passed, Value& result) const override {
        in.call_in(def, locals, passed, nullptr, result);
    }
};

// What tells one version of a file from the next: the clock may not tick
// between two writes, but a file written whole anew is a new inode, and
// one written in place mostly changes its size.
FileStamp stamp_of(const std::string& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return {};
    return {static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
            static_cast<long long>(st.st_size), static_cast<unsigned long long>(st.st_ino)};
}

// A file of the directory by name, in any case, as DOS finds it.
std::optional<std::string> find_in_dir(const std::string& dir, const std::string& name) {
    std::string exact = dir + "/" + name;
    struct stat st{};
    // The exact name wins without a scan; only when it is no regular file is the directory read
    // for a name equal but for case.
    if (stat(exact.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return exact;
    DIR* d = opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    std::string want = upper(name);
    while (dirent* e = readdir(d)) {
        if (upper(e->d_name) == want) {
            found = dir + "/" + e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

// A program file of the directory, else of the first SET PATH directory
// that has it.
std::optional<std::string> find_on_path(const std::string& dir, const std::string& name, std::string_view search_path) {
    if (auto f = find_in_dir(dir, name)) return f;
    for (const std::string& d : dos::search_dirs(search_path))
        if (auto f = find_in_dir(d, name)) return f;
    return std::nullopt;
}

std::string with_prg(const std::string& name) {
    std::size_t slash = name.find_last_of('/');
    std::size_t dot = name.rfind('.');
    // A dot counts as an extension only in the last path part: "../lib/FOO" becomes
    // "../lib/FOO.PRG", while "FOO.CH" stays as it is.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ".PRG";
    return name;
}

}  // namespace

Interpreter& interp() {
    if (!current) throw std::logic_error("no interpreter is active");
    return *current;
}

Interpreter::Interpreter(Runtime& rt) : rt_(rt), memory_reserve_(new char[kMemoryReserve]) {
    previous_ = current;
    current = this;
    register_functions();
    check_builtin_arguments(rt_.procs());
    rt_.procs().set_finder([this](const std::string& name) { return find_procedure(name); });
}

Interpreter::~Interpreter() {
    rt_.procs().set_finder(nullptr);
    current = previous_;
}

std::optional<std::string> Interpreter::read_file(const std::string& path, std::string* why) {
    SourceText source = read_source_file(path);
    if (!source.refusal) return std::move(source.text);
    if (why) {
        const SourceRefusal& r = source.refusal;
        *why = r.kind == SourceRefusal::Kind::Unreadable ? r.reason : r.utf8_text();
        if (std::string advice = r.what_to_do(); !advice.empty()) *why += "; " + advice;
    }
    return std::nullopt;
}

std::string dir_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    // "src/A.PRG" gives "src", "/A.PRG" gives "/", and "A.PRG" gives ".".
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::shared_ptr<Program> Interpreter::parse_file_text(std::string_view text, const std::string& path) {
    std::string dir = dir_of(path);
    return parse_program(text, path, [dir](const std::string& name) -> std::optional<std::string> {
        // A name with a slash is opened as written, so a relative one counts from the working
        // directory; a bare name is looked for beside the file being parsed, in any case.
        std::optional<std::string> p = name.find('/') != std::string::npos ? std::optional<std::string>(name)
                                                                          : find_in_dir(dir, name);
        return p ? read_file(*p) : std::nullopt;
    });
}

std::shared_ptr<const Program> Interpreter::parse_cached(const std::string& path) {
    // The stamp is taken before the text is read. If the file changes in between, the entry
    // carries the old stamp and the next call parses again; taken afterwards, it would pass old
    // text off as the new version.
    FileStamp when = stamp_of(path);
    auto it = cache_.find(path);
    if (it != cache_.end() && it->second.first == when) return it->second.second;
    std::string why;
    std::optional<std::string> text = read_file(path, &why);
    if (!text) throw LoadFailure{{}, "cannot read " + path + ": " + why};
    std::shared_ptr<const Program> prog = parse_file_text(*text, path);
    // A tree with syntax errors is cached too, so callers must look at its errors or ok() before
    // running it.
    cache_[path] = {when, prog};
    return prog;
}

void Interpreter::provide_text(const std::string& path, std::string_view text) {
    // A path with no file yet gets the default stamp, which equals itself, so parse_cached returns
    // this text until a file appears there.
    cache_[path] = {stamp_of(path), parse_file_text(text, path)};
}

std::shared_ptr<const Program> Interpreter::load(const std::string& path) {
    std::shared_ptr<const Program> prog = parse_cached(path);
    if (!prog->ok()) throw LoadFailure{prog->errors, ""};
    register_program(prog);
    return prog;
}

void Interpreter::register_program(const std::shared_ptr<const Program>& p) {
    for (auto& l : loaded_)
        if (l == p) return;
    loaded_.push_back(p);
    for (auto& def : p->procs) {
        const ProcDef* d = def.get();
        // FIB.PRG's own FUNCTION FIB is what FIB() calls, not the file's main statements.
        bool shadowed = d->implicit && std::any_of(p->procs.begin(), p->procs.end(), [&](const auto& o) {
            return !o->implicit && o->name == d->name;
        });
        if (shadowed) continue;
        if (d->implicit && rt_.procs().defined(d->name) && !program_names_.count(d->name)) {
            file_mains_[d->name] = d;  // the file's procedures still keep the program alive
            continue;
        }
        program_names_.insert(d->name);
        if (d->takes_parameters)
            rt_.procs().define(d->name, [this, d, keep = p](Args& args) { return call(*d, args); });
        else
            rt_.procs().define(d->name, [this, d, keep = p](Args& args) { return call(*d, args); },
                               std::make_shared<ProgramCall>(*this, *d, p));
    }
    for (const StaticInit& s : p->statics) *s.cell = s.init.ok() ? s.init.eval(rt_) : Value();
}

void Interpreter::preload(const std::string& path) {
    // Every file the program can reach by DO NAME or NAME() in its directory
    // is parsed before anything runs, so its syntax errors stop the run first.
    std::vector<Diagnostic> errors;
    std::set<std::string> seen;
    std::vector<std::string> todo{path};
    std::set<std::string> defined;
    while (!todo.empty()) {
        std::string file = todo.back();
        todo.pop_back();
        // Files that call each other would otherwise be queued for ever.
        if (!seen.insert(file).second) continue;
        std::shared_ptr<const Program> prog = parse_cached(file);
        // Errors are gathered over all the files and thrown together at the end, but a file that
        // cannot be read throws at once from parse_cached.
        errors.insert(errors.end(), prog->errors.begin(), prog->errors.end());
        for (auto& d : prog->procs) defined.insert(d->name);
        for (const CallRef& c : prog->calls) {
            if (defined.count(c.name) || rt_.procs().defined(c.name)) continue;
            // A name without a file here is no error yet: the search path or the program source
            // may still supply it when it is called.
            if (auto f = find_in_dir(dir_, with_prg(c.name))) todo.push_back(*f);
        }
    }
    if (!errors.empty()) throw LoadFailure{errors, ""};
}

void Interpreter::run_main(const std::string& path, const std::vector<std::string>& args) {
    // Set first, because preload and later find_procedure look for files in this directory.
    dir_ = dir_of(path);
    preload(path);
    std::shared_ptr<const Program> prog = load(path);
    Args values;
    for (const std::string& a : args) values.emplace_back(a);
    call(*prog->procs.front(), values);
}

namespace {
// Everything a call changes in the run time, put back when it ends however
// it ends: the procedure stack with the caller's line, the PRIVATE level,
// the LOCALs being run (the call's slots) and the innermost procedure.
struct Entered {
    Runtime& rt;
    Exec*& innermost;
    Exec* caller;
    LocalsView caller_locals;
    Entered(Runtime& r, Exec*& i, Exec& ex, Value* slots) : rt(r), innermost(i), caller(i) {
        rt.procs().push_kept(ex.proc.name, rt.line());
        rt.vars().push_frame();
        rt.enter_locals(slots, static_cast<std::size_t>(ex.proc.frame_size), caller_locals);
        innermost = &ex;
    }
    ~Entered() {
        innermost = caller;
        rt.leave_locals(caller_locals);
        if (caller_locals.heap) [[unlikely]] release_frame(caller_locals.heap);  // the call's own, now (a block made one)
        rt.vars().pop_frame();
        rt.set_line(rt.procs().pop());
    }
    Entered(const Entered&) = delete;
    Entered& operator=(const Entered&) = delete;
};

}  // namespace

Value Interpreter::call(const ProcDef& p, Args& args) {
    SlotLease slots(rt_.value_stack(), static_cast<std::size_t>(p.frame_size));
    // Only declared parameters have slots to fill. With five arguments and two declared, two are
    // copied, yet call_in is told five, which is what PCOUNT() reports.
    const std::size_t declared = std::min(args.size(), static_cast<std::size_t>(p.declared_params));
    for (std::size_t i = 0; i < declared; ++i) slots.base[i] = args[i];
    Value result;
    call_in(p, slots.base, args.size(), &args, result);
    return result;
}

namespace {

// Roughly what a frame's LOCALs hold: their slots, their texts and the
// first level of their arrays.
std::size_t held_by(const LocalsView& l) {
    std::size_t n = l.size * sizeof(Value);
    for (std::size_t i = 0; i < l.size; ++i) {
        const Value& v = l.slots[i];
        if (v.is_text()) n += v.text().size();
        else if (v.is_array()) n += v.arr().size() * sizeof(Value);
    }
    return n;
}

// What the frames of a deep recursion hold, counted while a call lasts.
class FrameWeight {
public:
    FrameWeight(std::size_t& total, std::size_t mine) : total_(total), mine_(mine) { total_ += mine_; }
    ~FrameWeight() { total_ -= mine_; }
    FrameWeight(const FrameWeight&) = delete;
    FrameWeight& operator=(const FrameWeight&) = delete;

private:
    std::size_t& total_;
    std::size_t mine_;
};

}  // namespace

void Interpreter::call_in(const ProcDef& p, Value* slots, std::size_t passed, Args* args, Value& result) {
    const std::size_t depth = rt_.procs().depth();
    if (depth > kMaxDepth || rt_.nesting().too_deep()) too_deep(p);
    if (depth >= kDepthBeforeWeighing) [[unlikely]] return call_weighed(p, slots, passed, args, result);
    run_call(p, slots, passed, args, result);
}

void Interpreter::call_weighed(const ProcDef& p, Value* slots, std::size_t passed, Args* args, Value& result) {
    // Past a few levels the caller's frame is weighed too, so that a
    // recursion whose frames hold large values ends before memory does.
    FrameWeight weight(frames_held_, held_by(rt_.locals()));
    if (frames_held_ > kFramesMemory) too_deep(p);
    run_call(p, slots, passed, args, result);
}

void Interpreter::run_call(const ProcDef& p, Value* slots, std::size_t passed, Args* args, Value& result) {
    result.clear();  // a procedure that returns nothing gives NIL
    Exec ex(*this, p, args, passed, result);
    Entered entered(rt_, exec_, ex, slots);
    try {
        run_body(ex, p.body);
    } catch (const std::bad_alloc&) {
        result = out_of_memory();
        return;
    }
    if (args) give_back_arguments(ex, *args);
}

// A statement found no memory: the run-time error of its line, raised once
// the reserve is let go so that the handler has room to work. The call
// ends with the handler's answer.
Value Interpreter::out_of_memory() {
    memory_reserve_.reset();
    Value answer = raise_error(rt_, RunError{kMiscError, "out of memory", "", {}});
    memory_reserve_ = std::unique_ptr<char[]>(new (std::nothrow) char[kMemoryReserve]);
    return answer;
}

void Interpreter::give_back_arguments(const Exec& ex, Args& args) {
    // Arguments passed by reference get what their parameters hold now
    // (on the heap if a code block was made); a frame no block kept gives
    // its values up.
    const LocalsView& mine = rt_.locals();
    const bool kept = mine.heap.use_count() > 1;
    const std::size_t declared = std::min(args.size(), static_cast<std::size_t>(ex.proc.declared_params));
    for (std::size_t i = 0; i < declared; ++i) args[i] = kept ? mine.slots[i] : std::move(mine.slots[i]);
    const std::size_t named = ex.parameters ? ex.parameters->size() : 0;
    // Names beyond the arguments passed are ignored, and a variable that can no longer be found
    // leaves its argument unchanged.
    for (std::size_t i = 0; i < named && i < args.size(); ++i)
        if (Value* v = rt_.vars().find_var((*ex.parameters)[i])) args[i] = *v;
}

Value Interpreter::call_by_name(const std::string& name, Args& args) {
    std::string key = upper(name);
    // A built-in function's name: NAME.PRG, when there is one, is what DO runs.
    if (!program_names_.count(key) && !file_mains_.count(key) && rt_.procs().defined(key)) find_procedure(key);
    if (auto main = file_mains_.find(key); main != file_mains_.end()) return call(*main->second, args);
    for (;;) {
        if (const Procedure* p = rt_.procs().find_key(key)) return (*p)(args);
        Value again = raise_error(rt_, RunError{kUndefError, "undefined procedure", "_1", {Value(name)}});
        if (!again.logical()) throw ProgramError{file(), rt_.line(), rt_.procs().procname(0), "undefined procedure " + name};
    }
}

bool Interpreter::find_procedure(const std::string& upper_name) {
    // Loading a file runs its static initialisers, which may call the very name being looked for;
    // the inner search then fails instead of loading without end.
    if (looking_.count(upper_name)) return false;
    looking_.insert(upper_name);
    struct Done {
        std::set<std::string>& s;
        std::string n;
        // Runs on a throw from load as well, so a failed load does not block later searches for
        // the name.
        ~Done() { s.erase(n); }
    } done{looking_, upper_name};
    if (auto f = find_on_path(dir_, with_prg(upper_name), rt_.settings().path)) {
        load(*f);
        // Finding the file is not enough: if it does not define the name, the search goes on to
        // the program source.
        if (rt_.procs().defined(upper_name)) return true;
    }
    if (program_source_) {
        if (std::optional<std::string> text = program_source_(upper_name)) {
            // No file need exist here; the path names the text for the parser and sets the
            // directory its bare include names are looked for in.
            std::string path = dir_ + "/" + upper_name + ".PRG";
            auto prog = std::shared_ptr<const Program>(parse_file_text(*text, path));
            if (!prog->ok()) throw LoadFailure{prog->errors, ""};
            register_program(prog);
            return rt_.procs().defined(upper_name);
        }
    }
    return false;
}

void Interpreter::set_procedure_file(const std::string& name) {
    std::string file = with_prg(name);
    std::optional<std::string> path = file.find('/') != std::string::npos ? std::optional<std::string>(file)
                                                                         : find_on_path(dir_, file, rt_.settings().path);
    if (!path) {
        // If the handler returns, its answer is not used and the statement ends with nothing
        // loaded.
        raise_error(rt_, RunError{kOpenError, "open error (" + file + ")", "SET PROCEDURE", {Value(file)}});
        return;
    }
    load(*path);
}

int Interpreter::pcount() const { return exec_ ? static_cast<int>(exec_->passed) : 0; }

void Interpreter::too_deep(const ProcDef& p) {
    throw ProgramError{file(), rt_.line(), rt_.procs().procname(0), "too many nested calls (" + p.name + ")"};
}

void Interpreter::look_for_cancel() {
    steps_to_look.store(kStepsBetweenLooks, std::memory_order_relaxed);
    throw_if_terminating();
    if (cancel_requested.exchange(false, std::memory_order_relaxed) && cancel_enabled)
        throw Cancelled{file(), rt_.line()};
    poll_cancel_key();
}

void Interpreter::watch_break(int code) {
    bool asked = code == 0 && cancel_requested.exchange(false, std::memory_order_relaxed);
    if (cancel_enabled && (asked || code == key::alt_letter('C'))) throw Cancelled{file(), rt_.line()};
}

void Interpreter::poll_cancel_key() {
    // In console mode the screen is not refreshed and Alt-C is not polled; only the request flag
    // above cancels.
    if (rt_.console().active()) return;
    // What a long computation draws shows while it works, a few times a second.
    double now = rt_.clock().seconds();
    if (now - shown_at_ >= 0.1) {
        rt_.present();
        shown_at_ = now;
    }
    // Tested after the refresh, so the screen keeps up even when the program has turned cancelling
    // off.
    if (!cancel_enabled) return;
    if (rt_.keyboard().nextkey() == key::alt_letter('C')) {
        // nextkey only looks, so the key is taken out here; any other waiting key stays for the
        // program to read.
        rt_.keyboard().inkey_now();
        throw Cancelled{file(), rt_.line()};
    }
}

}  // namespace vk::lang
