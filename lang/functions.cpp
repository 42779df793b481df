#include "lang/functions.h"

#include <cstdio>
#include <string>
#include <vector>

#include "lang/console_io.h"
#include "lang/interpreter.h"
#include "lang/not_available.h"
#include "core/errors.h"
#include "core/output.h"
#include "terminal/cp437.h"
#include "core/xbase.h"

namespace vk::lang {

namespace {

// An operand as the program would write it: texts quoted, numbers trimmed.
std::string operand_text(const Value& v) {
    if (v.is_text()) return '"' + operand_excerpt(v.text()) + '"';
    return alltrim(console_text(v));
}

// The model with the operands in place of _1, _2, _3: "_1 / _2" becomes
// "1 / 0". True in `used` for each operand put in.
std::string model_with_operands(std::string model, const Args& operands, std::vector<bool>& used) {
    used.assign(operands.size(), false);
    for (std::size_t i = 0; i < operands.size() && i < 3; ++i) {
        const std::string mark = "_" + std::to_string(i + 1);
        for (std::size_t at = model.find(mark); at != std::string::npos; at = model.find(mark, at)) {
            std::string shown = operand_text(operands[i]);
            model.replace(at, mark.size(), shown);
            at += shown.size();
            used[i] = true;
        }
    }
    return model;
}

}  // namespace

std::string error_message(const std::string& info, const std::string& model, const Args& operands,
                          const std::string& procedure) {
    std::string s = info;
    if (model == "_1" && !operands.empty() && operands[0].is_text() && !operands[0].text().empty()) {
        s += " " + operand_excerpt(operands[0].text());  // a name: "undefined identifier X"
    } else {
        std::vector<bool> used;
        if (!model.empty()) s += " (" + model_with_operands(model, operands, used) + ")";
        // A table's open error has its file in _1, not in its info.
        if (info == "open error" && !operands.empty() && !used[0] && operands[0].is_text())
            s += " " + operand_excerpt(operands[0].text());
    }
    if (!procedure.empty()) s += " in " + procedure;
    return s;
}

namespace {

const char* const kHandlers[] = {kExprError, kUndefError, kMiscError, kOpenError, kDbError, kPrintError};

std::string values_text(const Args& a) {
    std::string out;
    for (std::size_t i = 0; i < a.size(); ++i) out += (i ? " " : "") + console_text(a[i]);
    return out;
}

}  // namespace

void register_program_functions(Interpreter& in, Procedures& p) {
    // The error handlers a program does not define itself: ERRORBLOCK's
    // block when one is set, else the end of the program. The handler gets
    // (procedure, line, info, model, _1, _2, _3); the block an array
    // {info, model, procedure, line, file, handler}.
    for (const char* h : kHandlers) {
        std::string handler = h;
        p.define(handler, [&in, handler](Args& a) -> Value {
            std::string procedure = arg(a, 0).text();
            int line = arg_int(a, 1);
            std::string info = arg(a, 2).text(), model = arg(a, 3).text();
            Args operands(a.size() > 4 ? a.begin() + 4 : a.end(), a.end());
            // A function the language has and VELKAN does not build says so.
            if (handler == kUndefError && info == kMissingExternal && !operands.empty() && operands[0].is_text())
                if (const Unavailable* u = unavailable_function(upper(operands[0].text()))) {
                    info = not_available_message(*u, true);
                    model.clear();
                    operands.clear();
                }
            if (in.error_block.is_block()) {
                Value err = Value::array(0);
                for (Value v : {Value(info), Value(model), Value(procedure), Value(line), Value(in.file()),
                                Value(handler)})
                    err.arr().push_back(std::move(v));
                Value block = in.error_block;
                try {
                    return eval_block(in.rt(), block, Args{err});
                } catch (ErrorBreak&) {
                    throw;  // from an error inside the block: that error it is
                } catch (BreakSignal& b) {
                    throw ErrorBreak{std::move(b), ProgramError{in.file(), line, procedure,
                                                                error_message(info, model, operands, procedure)}};
                }
            }
            throw ProgramError{in.file(), line, procedure, error_message(info, model, operands, procedure)};
        });
    }
    p.define("ERRORLEVEL", [&in](Args& a) {
        int old = in.errorlevel();
        if (arg(a, 0).is_number()) in.set_errorlevel(arg_int(a, 0));
        return Value(old);
    });
    p.define("ERRORBLOCK", [&in](Args& a) {
        Value old = in.error_block;
        // NIL puts back "no block" (ERRORBLOCK(old) after a first one), while
        // ERRORBLOCK() only asks.
        if (arg(a, 0).is_block() || (!a.empty() && arg(a, 0).is_undefined())) in.error_block = arg(a, 0);
        return old;
    });
    p.define("BREAK", [](Args& a) -> Value { throw BreakSignal{arg(a, 0)}; });
    p.define("PCOUNT", [&in](Args&) { return Value(in.pcount()); });
    p.define("SETCANCEL", [&in](Args& a) {
        bool old = in.cancel_enabled;
        if (arg(a, 0).is_logical()) in.cancel_enabled = arg(a, 0).logical();
        return Value(old);
    });
    p.define("ALTD", [](Args&) { return Value(); });
    p.define("QOUT", [](Args& a) {
        qout(rt(), values_text(a));
        return Value();
    });
    p.define("QQOUT", [](Args& a) {
        qqout(rt(), values_text(a));
        return Value();
    });
    p.define("OUTSTD", [](Args& a) {
        std::string t = cp437_to_utf8(values_text(a));
        std::fwrite(t.data(), 1, t.size(), stdout);
        return Value();
    });
    p.define("OUTERR", [](Args& a) {
        std::fflush(stdout);
        std::string t = cp437_to_utf8(values_text(a));
        std::fwrite(t.data(), 1, t.size(), stderr);
        return Value();
    });
}

void Interpreter::register_functions() { register_program_functions(*this, rt_.procs()); }

}  // namespace vk::lang
