/*
 * Lists functions and statements that cannot be used, each with its reason, and registers makers
 * that turn such a statement into a syntax error.
 */
#include "lang/not_available.h"

#include <string>

#include "lang/commands.h"

namespace vk::lang {

namespace {

const Unavailable kFunctions[] = {
    {"WORD", "it only serves CALL, which cannot link routines into VELKAN"},
};

const Unavailable kStatements[] = {
    {"CALL", "no routines in C or assembler can be linked into VELKAN"},
    {"SET FORMAT", "format files (.FMT) are not read; use a procedure of @ ... GET statements"},
};

}  // namespace

std::span<const Unavailable> unavailable_functions() { return kFunctions; }
std::span<const Unavailable> unavailable_statements() { return kStatements; }

const Unavailable* unavailable_function(std::string_view upper_name) {
    for (const Unavailable& u : kFunctions)
        if (u.name == upper_name) return &u;
    return nullptr;
}

std::string not_available_message(const Unavailable& u, bool function) {
    return std::string(u.name) + (function ? "()" : "") + " is not available: " + std::string(u.why);
}

void register_unavailable_statements(CommandTable& t) {
    for (const Unavailable& u : kStatements) {
        // The captured entry outlives this call because kStatements is static.
        t.add(u.name, [&u](Parse& p) -> StatementPtr {
            // The cursor stands behind the keywords here; moving it back puts the error at the
            // first word.
            p.set_cursor(0);  // the statement as a whole
            // This marks the parse as failed, so Impl::statement drops the error and rereads a
            // line like CALL(x) as a function call.
            p.error(not_available_message(u, false));
            p.skip_rest();
            return nullptr;
        });
    }
}

}  // namespace vk::lang
