// The language as the rest of VELKAN uses it: run a program file, check
// files or a text for errors. See docs/language.md.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/program.h"
#include "lang/source.h"
#include "core/runtime.h"

namespace vk::lang {

// A program's text by its name (upper case), from the program table of
// the data directory: asked when no file of the directory has it.
using ProgramSource = std::function<std::optional<std::string>(const std::string& upper_name)>;

// How a run ended.
struct RunResult {
    int status = 0;       // the exit status: 0, ERRORLEVEL's, 1 after an error or a cancel, 2 unreadable
    std::string file;     // where a run-time error or the cancel happened
    int line = 0;
    std::string message;  // "FILE:LINE: message" or "cancelled at FILE:LINE"; "" after a normal end
    std::string error;    // a run-time error's own text, without its place
    std::string procedure;  // the procedure it happened in
    bool cancelled = false;
    std::vector<Diagnostic> errors;  // syntax errors: nothing ran
};

struct RunOptions {
    ProgramSource programs;
    // The main file's text when it is not the file's (the editor's text).
    std::optional<std::string> main_text;
    // Called with every run-time error that ends the program (err.rep).
    std::function<void(const RunResult&)> on_error;
};

// Runs FILE's main procedure on rt (the current run time) with the
// arguments as character parameters. Console output goes where rt's
// console sends it.
RunResult run_program(Runtime& rt, const std::string& path, const std::vector<std::string>& args,
                      const RunOptions& options = {});

// Asks the program being run to stop, as Alt-C does; safe in a signal
// handler. The run ends with status 1 and "cancelled at FILE:LINE".
void request_cancel() noexcept;

// The syntax errors of a text as if it were the file (nothing is run, no
// other file is read but #include files of the file's directory).
std::vector<Diagnostic> check_text(std::string_view text, const std::string& path);

// The errors of a text as if it were the file, and warnings for its calls
// that nothing defines, as check_files gives them (the editor's Alt-K).
std::vector<Diagnostic> check_edited_text(Runtime& rt, std::string_view text, const std::string& path,
                                         const ProgramSource& programs = nullptr);

// The same for a text parsed already (parse_program's, the language
// server's), so a check need not parse it twice.
std::vector<Diagnostic> check_parsed(Runtime& rt, const std::shared_ptr<Program>& program,
                                     const ProgramSource& programs = nullptr);

// Every error of the files, and warnings for calls that no file of their
// directory, no program of `programs` and no function of the run time
// defines. rt supplies the run time's functions. With `parsed`, the
// programs are handed over there rather than freed (a process about to
// exit need not take a large tree apart).
std::vector<Diagnostic> check_files(Runtime& rt, const std::vector<std::string>& paths,
                                    const ProgramSource& programs = nullptr,
                                    std::vector<std::shared_ptr<Program>>* parsed = nullptr);

}  // namespace vk::lang
