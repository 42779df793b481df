// What stands at a place of a file: the statement and the clause there.
#include "lang/program.h"

namespace vk::lang {

namespace {

const Statement* innermost(const Body& body, Position at) {
    for (const StatementPtr& s : body) {
        if (!s->range().contains(at)) continue;
        const Statement* inner = nullptr;
        s->for_each_body([&](const Body& b) {
            if (!inner) inner = innermost(b, at);
        });
        return inner ? inner : s.get();
    }
    return nullptr;
}

}  // namespace

const Statement* statement_at(const Program& prog, Position at) {
    for (const auto& proc : prog.procs)
        if (const Statement* s = innermost(proc->body, at)) return s;
    return nullptr;
}

const Clause* clause_at(const Statement& s, Position at) {
    for (const Clause& c : s.clauses())
        if (c.range.contains(at)) return &c;
    return nullptr;
}

}  // namespace vk::lang
