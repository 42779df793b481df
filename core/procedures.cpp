/*
 * Keeps the table of procedures by upper-case name and the stack of active ones. find_key looks in
 * the table first and only then asks the finder, which may add the name; is_safe, defined and
 * direct_key see just the table. ProcFrame pushes a name for the length of a call, and its
 * destructor pops it and restores the caller's line.
 */
#include "core/procedures.h"

#include <algorithm>
#include <cctype>

#include "formats/textfns.h"
#include "core/runtime.h"

namespace vk {

void Procedures::define(std::string_view name, Safety safety, Procedure p) {
    ++generation_;
    // The whole entry is replaced, so a redefined name loses its guard and its direct form and can
    // be guarded again.
    table_[upper(name)] = Entry{std::move(p), safety, nullptr, false};
}

void Procedures::define(std::string_view name, Procedure p, std::shared_ptr<const DirectCall> direct) {
    ++generation_;
    table_[upper(name)] = Entry{std::move(p), kUnsafe, std::move(direct), false};
}

const DirectCall* Procedures::direct_key(const std::string& upper_name) const {
    auto it = table_.find(upper_name);
    return it == table_.end() ? nullptr : it->second.direct.get();
}

void Procedures::define_all(std::initializer_list<NamedOperation> operations) {
    for (const NamedOperation& o : operations) {
        Operation op = o.op;
        define(o.name, [op](Args& a) { return op(a); });
    }
}

void Procedures::guard(std::string_view name, const std::function<Procedure(Procedure)>& wrap) {
    auto it = table_.find(upper(name));
    if (it == table_.end() || it->second.guarded) return;
    ++generation_;
    it->second.call = wrap(std::move(it->second.call));
    it->second.guarded = true;
}

void Procedures::remove(std::string_view name) {
    ++generation_;
    table_.erase(upper(name));
}

const Procedure* Procedures::find(std::string_view name) const { return find_key(upper(name)); }

const Procedure* Procedures::find_key(const std::string& upper_name) const {
    auto it = table_.find(upper_name);
    if (it != table_.end()) return &it->second.call;
    if (!finder_ || !finder_(upper_name)) return nullptr;
    // The finder may have changed the table, so the name is looked up afresh; a finder that
    // answers true without defining it still gives null.
    it = table_.find(upper_name);
    return it == table_.end() ? nullptr : &it->second.call;
}

bool Procedures::is_safe(std::string_view name) const {
    auto it = table_.find(upper(name));
    return it != table_.end() && it->second.safety == kSafe;
}

bool Procedures::defined(std::string_view name) const { return table_.count(upper(name)) > 0; }

std::string Procedures::procname(int level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= depth_) return "";
    // With depth_ 3, level 0 reads stack_[2] and level 2 reads stack_[0].
    return stack_[depth_ - 1 - static_cast<std::size_t>(level)].name();
}

int Procedures::procline(int level, int current_line) const {
    if (level == 0) return current_line;
    if (level < 0 || static_cast<std::size_t>(level) >= depth_) return 0;
    // An entry holds its caller's line, so level 1 at depth 3 reads stack_[2]: the line the
    // innermost procedure was called from.
    return stack_[depth_ - static_cast<std::size_t>(level)].caller_line;
}

void Procedures::push(std::string_view name, int caller_line) {
    Active& a = next_entry();
    a.copied.assign(name);
    // A reused entry may still point at a name from push_kept, which name() would prefer to the
    // copy.
    a.kept = nullptr;
    a.caller_line = caller_line;
    // Names of the language's procedures come in upper case already.
    bool plain = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80 && !(c >= 'a' && c <= 'z'); });
    if (!plain)
        upper_in_place(a.copied);
}

ProcFrame::ProcFrame(Runtime& rt, std::string_view name) : rt_(rt), scope_(rt.vars()), caller_line_(rt.line()) {
    rt_.procs().push(name, caller_line_);
}

void ProcFrame::private_var(std::string_view name, Value v) {
    rt_.vars().declare_private(name, std::move(v));
}

}  // namespace vk
