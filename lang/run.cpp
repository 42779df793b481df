/*
 * Runs a program file and turns the ways it can end into one RunResult, or checks program texts
 * without running them. run_program lets an Interpreter work and maps the exceptions that leave it
 * to a status and message. The checks that look at calls parse first and meet in diagnose, which
 * weighs the calls against the parsed programs, the directory, the stored programs and the run
 * time.
 */
#include "lang/run.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <set>
#include <unordered_set>

#include "lang/check.h"
#include "lang/interpreter.h"
#include "lang/not_available.h"
#include "core/errors.h"
#include "formats/textfns.h"
#include "runtime/signatures.h"

namespace vk::lang {

namespace {

// The upper-case stems of the .PRG files of a directory.
std::set<std::string> program_files(const std::string& dir) {
    // A name must be longer than the extension itself, so "menu.prg" gives "MENU" and a bare
    // ".prg" nothing. A directory that cannot be opened gives an empty set.
    std::set<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = upper(e->d_name);
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".PRG") == 0) out.insert(n.substr(0, n.size() - 4));
        }
        closedir(d);
    }
    return out;
}

// message carries the place and error the bare text. on_error comes last, so it sees the result
// filled in, and it runs while the interpreter still exists.
void ended_by_error(RunResult& r, const ProgramError& e, const RunOptions& options) {
    r.status = 1;
    r.file = e.file;
    r.line = e.line;
    r.message = e.file + ":" + std::to_string(e.line) + ": " + e.message;
    r.error = e.message;
    r.procedure = e.procedure;
    if (options.on_error) options.on_error(r);
}

}  // namespace

RunResult run_program(Runtime& rt, const std::string& path, const std::vector<std::string>& args,
                      const RunOptions& options) {
    RunResult r;
    {
        // The inner block destroys the interpreter before the console is finished and the
        // alternate file closed.
        Interpreter in(rt);
        if (options.programs) in.set_program_source(options.programs);
        // Registered under the same path run_main is given, and before it is called.
        if (options.main_text) in.provide_text(path, *options.main_text);
        // The key watch holds a reference to the interpreter. Being declared after it, this guard
        // is destroyed first and takes the watch away on every way out of the block, an exception
        // included.
        struct Watching {
            Runtime& rt;
            ~Watching() { rt.keyboard().set_key_watch(nullptr); }
        } watching{rt};
        rt.keyboard().set_key_watch([&in](int code) { in.watch_break(code); });
        try {
            in.run_main(path, args);
            r.status = in.errorlevel();
        } catch (const LoadFailure& f) {
            r.errors = f.errors;
            // An empty message means the diagnostics in errors tell the failure: status 1.
            // Otherwise the message itself does: status 2.
            r.status = f.message.empty() ? 1 : 2;
            r.message = f.message.empty() ? "" : "velkan: " + f.message;
        } catch (const QuitSignal& q) {
            r.status = q.status;
            r.message = q.message;
        } catch (const ErrorBreak& b) {
            // This break carries an error, so it is reported like a ProgramError, whereas the
            // plain BreakSignal below ends the run quietly with ERRORLEVEL's status.
            ended_by_error(r, b.error, options);
        } catch (const BreakSignal&) {
            r.status = in.errorlevel();  // BREAK outside any BEGIN SEQUENCE ends the program as QUIT does
        } catch (const ProgramError& e) {
            ended_by_error(r, e, options);
        } catch (const std::bad_alloc&) {
            // Out of memory again while the error was raised.
            r.status = 1;
            r.message = "velkan: out of memory";
        } catch (const Cancelled& c) {
            r.status = 1;
            r.file = c.file;
            r.line = c.line;
            r.message = "cancelled at " + c.file + ":" + std::to_string(c.line);
            r.cancelled = true;
        }
    }
    rt.console().finish();
    rt.alternate().close();  // a run's alternate file ends with it
    return r;
}

// Does nothing but two atomic stores, with no lock and no allocation, because it may be called
// from a signal handler.
void request_cancel() noexcept {
    cancel_requested.store(true, std::memory_order_relaxed);
    steps_to_look.store(1, std::memory_order_relaxed);
}

// Gives the parser's errors only; without a run time it cannot tell whether a called name is
// defined.
std::vector<Diagnostic> check_text(std::string_view text, const std::string& path) {
    return Interpreter::parse_file_text(text, path)->errors;
}

namespace {

// The errors of parsed files, and a warning for each call that none of
// them, no file of its directory, no stored program and no function of the
// run time defines.
std::vector<Diagnostic> diagnose(Runtime& rt, const std::vector<std::shared_ptr<Program>>& parsed,
                                 std::vector<Diagnostic> out, const ProgramSource& programs) {
    // Filled from all the programs before any is checked, so a call in the first file may name a
    // procedure of the last.
    std::unordered_set<std::string> defined;
    for (const auto& prog : parsed)
        for (auto& d : prog->procs) defined.insert(d->name);
    for (const auto& prog : parsed) {
        std::vector<Diagnostic> found = prog->errors;
        std::set<std::string> files = program_files(dir_of(prog->path));
        for (const CallRef& c : prog->calls) {
            if (defined.count(c.name) || files.count(c.name) || rt.procs().defined(c.name)) continue;
            // The source is asked only after the cheaper lookups fail, and it may be empty, so it
            // is tested before it is called.
            if (programs && programs(c.name)) continue;
            // A function known to be unavailable is an error, any other unknown name just a
            // warning. A program that defines such a name itself has already been passed over
            // above.
            if (const Unavailable* u = unavailable_function(c.name))
                found.push_back(c.diagnostic(false, not_available_message(*u, true)));
            else
                found.push_back(c.diagnostic(true, "no procedure or function " + c.name + " is defined"));
        }
        // The implicit procedure is skipped, since its name comes from the file and not from a
        // declaration.
        for (const auto& d : prog->procs)
            if (!d->implicit && builtin_signature(d->name))
                found.push_back({d->file ? *d->file : prog->path, d->line, 1, true,
                                 std::string(d->function ? "FUNCTION " : "PROCEDURE ") + d->name +
                                     " hides the built-in function " + d->name + "()"});
        for (Diagnostic& d : check_program(*prog, [&](const std::string& n) { return defined.count(n) > 0; }))
            found.push_back(std::move(d));
        // In the order of the file, as a compiler reports them.
        std::stable_sort(found.begin(), found.end(), [](const Diagnostic& a, const Diagnostic& b) {
            // Diagnostics at the same line and column stay as gathered: parse errors, calls,
            // hidden built-ins, then the checker's.
            return a.line != b.line ? a.line < b.line : a.col < b.col;
        });
        // Sorting is done within each program, so the programs keep the order they were given in.
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

}  // namespace

std::vector<Diagnostic> check_edited_text(Runtime& rt, std::string_view text, const std::string& path,
                                         const ProgramSource& programs) {
    return check_parsed(rt, Interpreter::parse_file_text(text, path), programs);
}

std::vector<Diagnostic> check_parsed(Runtime& rt, const std::shared_ptr<Program>& program,
                                     const ProgramSource& programs) {
    Interpreter in(rt);  // registers the program functions, so they count as defined
    return diagnose(rt, {program}, {}, programs);
}

std::vector<Diagnostic> check_files(Runtime& rt, const std::vector<std::string>& paths,
                                    const ProgramSource& programs, std::vector<std::shared_ptr<Program>>* parsed_out) {
    Interpreter in(rt);  // registers the program functions, so they count as defined
    std::vector<Diagnostic> unreadable;
    std::vector<std::shared_ptr<Program>> parsed;
    for (const std::string& path : paths) {
        std::string why;
        std::optional<std::string> text = Interpreter::read_file(path, &why);
        if (!text) {
            unreadable.push_back({path, 0, 0, false, "cannot read the file: " + why});
            continue;
        }
        parsed.push_back(Interpreter::parse_file_text(*text, path));
    }
    // The unreadable files start the list, so they come before the findings of the parsed ones.
    std::vector<Diagnostic> found = diagnose(rt, parsed, unreadable, programs);
    // Appends shared pointers, so the programs outlive this call and whatever the caller's vector
    // already held stays.
    if (parsed_out) parsed_out->insert(parsed_out->end(), parsed.begin(), parsed.end());
    return found;
}

}  // namespace vk::lang
