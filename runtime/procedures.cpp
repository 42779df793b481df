/*
 * Keeps the table of procedures by upper-case name and the stack of active procedure names. A
 * ProcFrame joins the two halves of a call: it pushes the name and holds the scope of the
 * privates, and its end undoes both.
 */
#include "runtime/procedures.h"

#include "formats/textfns.h"
#include "runtime/runtime.h"

namespace vk {

void Procedures::define(std::string_view name, Safety safety, Procedure p) {
    // Defining a name again replaces its procedure and its safety mark.
    table_[upper(name)] = Entry{std::move(p), safety};
}

void Procedures::define_all(std::initializer_list<NamedOperation> operations) {
    for (const NamedOperation& o : operations) {
        // Copied because the list's elements do not outlive this call, while the lambda does.
        Operation op = o.op;
        define(o.name, [op](Args& a) { return op(a); });
    }
}

void Procedures::remove(std::string_view name) { table_.erase(upper(name)); }

const Procedure* Procedures::find(std::string_view name) const {
    auto it = table_.find(upper(name));
    return it == table_.end() ? nullptr : &it->second.call;
}

bool Procedures::is_safe(std::string_view name) const {
    auto it = table_.find(upper(name));
    return it != table_.end() && it->second.safety == kSafe;
}

std::string Procedures::procname(int level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= stack_.size()) return "";
    // With MAIN and then EDIT pushed, level 0 is EDIT, 1 is MAIN and 2 is "".
    return stack_[stack_.size() - 1 - static_cast<std::size_t>(level)];
}

ProcFrame::ProcFrame(Runtime& rt, std::string name) : rt_(rt), scope_(rt.vars()) {
    rt_.procs().push(upper(name));
}

ProcFrame::~ProcFrame() { rt_.procs().pop(); }

void ProcFrame::private_var(std::string_view name, Value v) {
    rt_.vars().declare_private(name, std::move(v));
}

}  // namespace vk
