// What the files of statements share: a statement made of a lambda, the
// expression statement, text forms of values, and each file's registration.
#pragma once

#include <string>
#include <utility>

#include "lang/interpreter.h"
#include "lang/parse.h"

namespace vk::lang {

// A statement whose running is the function given (which returns a Flow).
template <class F>
struct Simple : Statement {
    F f;
    explicit Simple(F fn) : f(std::move(fn)) {}
    Flow run(Exec& ex) const override { return f(ex); }
};
template <class F>
StatementPtr simple(F f) {
    return std::make_unique<Simple<F>>(std::move(f));
}

// A line that is an expression: an assignment, a call, x++.
StatementPtr make_expression_statement(Parse& p);

// After a statement's clauses: anything left on the line is an error.
void expect_end(Parse& p);

// The registrations, one a file of statements (see command_table.cpp).
void register_flow_statements(CommandTable& t);
void register_variable_statements(CommandTable& t);
void register_console_statements(CommandTable& t);
void register_table_statements(CommandTable& t);
void register_screen_statements(CommandTable& t);
void register_file_statements(CommandTable& t);
void register_print_statements(CommandTable& t);
void register_setting_statements(CommandTable& t);
void register_unavailable_statements(CommandTable& t);

}  // namespace vk::lang
