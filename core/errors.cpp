#include "core/errors.h"

#include <algorithm>

#include "core/runtime.h"

namespace vk {

bool begin_sequence(const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const BreakSignal&) {
        return false;
    }
}

std::string operand_excerpt(std::string_view text) {
    constexpr std::size_t kShown = 80;
    if (text.size() <= kShown) return std::string(text);
    return std::string(text.substr(0, kShown)) + "...";
}

std::string describe_error(const RunError& e) {
    std::string s = e.info;
    if (!e.model.empty()) s += " (" + e.model + ")";
    for (const Value& v : e.operands)
        if (v.is_text() && !v.text().empty()) s += " " + operand_excerpt(v.text());
    if (!e.procedure.empty()) s += " in " + e.procedure;
    if (e.line > 0) s += " line " + std::to_string(e.line);
    return s;
}

Value raise_error(Runtime& rt, RunError e) {
    if (e.procedure.empty()) e.procedure = rt.procs().procname(0);
    // Only the line of the program being run means anything to its user;
    // the workbench's own operations have none and report 0.
    if (e.line == 0) e.line = std::max(rt.line(), 0);
    const Procedure* handler = rt.procs().find(e.handler);
    if (!handler) throw QuitSignal{1, "velkan: " + describe_error(e)};
    Args args{Value(e.procedure), Value(e.line), Value(e.info), Value(e.model)};
    for (const Value& v : e.operands) args.push_back(v);
    Procedure call = *handler;  // a copy: the handler may re-register itself
    return call(args);
}

}  // namespace vk
