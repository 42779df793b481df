// Run-time errors, dispatched by name to the handler registered for their
// class, and the control-flow signals BREAK and QUIT.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formats/value.h"
#include "terminal/quit.h"

namespace vk {

class Runtime;

// The handler names, one per class of error.
inline constexpr const char* kExprError = "EXPR_ERROR";    // zero divide, type mismatch, subscript range, expression error
inline constexpr const char* kUndefError = "UNDEF_ERRO";   // undefined identifier, missing EXTERNAL, not an array
inline constexpr const char* kMiscError = "MISC_ERROR";    // other statement errors
inline constexpr const char* kOpenError = "OPEN_ERROR";    // open error
inline constexpr const char* kDbError = "DB_ERROR";        // database required, index file corrupted, ...
inline constexpr const char* kPrintError = "PRINT_ERRO";   // a failed write of printer output
// The undefined-identifier error of a call of a function nothing defines.
inline constexpr const char* kMissingExternal = "missing EXTERNAL";

struct RunError {
    std::string handler;             // one of the names above
    std::string info;                // "zero divide", "open error (PRG.DBF)", ...
    std::string model;               // "_1 / _2", or a command name such as "USE"
    std::vector<Value> operands;     // _1, _2, _3
    std::string procedure;           // NAME; filled in by the dispatch when empty
    int line = 0;                    // LINE: the program line being run (rt().line()) when 0; 0 outside a program
};

// BREAK: unwinds to the innermost BEGIN SEQUENCE guard.
struct BreakSignal {
    Value value;
    // The text and cursor of the memo editor this signal left, so that the
    // program that ran the editor can keep what was typed and go on there.
    std::optional<std::string> edit_text;
    std::optional<EditPosition> edit_position;
};

// Runs body inside a recovery block: a BREAK inside it continues after it.
// Returns false when the block was left by BREAK.
bool begin_sequence(const std::function<void()>& body);

// The handlers' answer, raised through the run time's procedure registry.
// Unregistered handlers fall back to the default: the program ends with the
// error printed on standard error (status 1).
Value raise_error(Runtime& rt, RunError e);

// An operand's text as an error message shows it: the first 80
// characters, and "..." after them when there are more, so that a huge
// text makes a short message and a short report entry.
std::string operand_excerpt(std::string_view text);

// The text the default handler prints, also useful in logs:
// "velkan: type mismatch (_1 + _2) in EDPRG line 12".
std::string describe_error(const RunError& e);

}  // namespace vk
