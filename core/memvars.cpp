#include "core/memvars.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace vk {

namespace {
uint64_t fresh_generation() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

Memvars::Memvars() : generation_(fresh_generation()) {}

void Memvars::changed() { generation_ = fresh_generation(); }

Memvars::Frame& Memvars::innermost() {
    if (Frame* f = innermost_if_any()) return *f;
    return frames_.emplace_back(Frame{open_, {}});
}

Value* Memvars::find_private(const std::string& key) {
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        for (auto v = f->vars.rbegin(); v != f->vars.rend(); ++v)
            if (v->first == key) return &v->second;
    return nullptr;
}

Value* Memvars::find_var_key(const std::string& key) {
    if (Value* p = find_private(key)) return p;
    auto it = publics_.find(key);
    return it == publics_.end() ? nullptr : &it->second;
}

Value* Memvars::find_var(std::string_view name) { return find_var_key(memvar_key(name)); }

Value* Memvars::find_key(const std::string& key, VarHandle& h) {
    if (h.generation != generation_) h = VarHandle{generation_, find_var_key(key)};
    return h.var;
}

bool Memvars::get(std::string_view name, Value& out) {
    std::string key = memvar_key(name);
    if (fields_ && fields_->get_field(key, out)) return true;
    if (Value* p = find_private(key)) { out = *p; return true; }
    auto it = publics_.find(key);
    if (it == publics_.end()) return false;
    out = it->second;
    return true;
}

const Value* Memvars::lookup_key(const std::string& key, Value& scratch) {
    VarHandle once;
    return lookup_key(key, scratch, once);
}

const Value* Memvars::lookup_key(const std::string& key, Value& scratch, VarHandle& h) {
    if (fields_) {
        if (const Value* f = fields_->peek_field(key, h)) return f;
        if (fields_->get_field(key, scratch)) return &scratch;
    }
    return find_key(key, h);
}

void Memvars::assign(std::string_view name, Value v) { assign_key(memvar_key(name), std::move(v)); }

void Memvars::assign_key(const std::string& key, Value v) {
    VarHandle once;
    assign_key(key, std::move(v), once);
}

void Memvars::assign_key(const std::string& key, Value v, VarHandle& h) {
    if (fields_ && fields_->put_field(key, v)) return;
    assign_var_key(key, std::move(v), h);
}

void Memvars::assign_var_key(const std::string& key, Value v, VarHandle& h) {
    if (Value* p = find_key(key, h)) { *p = std::move(v); return; }
    changed();
    if (open_ == 0)
        publics_.emplace(key, std::move(v));
    else
        innermost().vars.emplace_back(key, std::move(v));
}

void Memvars::declare_public(std::string_view name) {
    if (publics_.try_emplace(memvar_key(name), Value(false)).second) changed();
}

void Memvars::declare_private(std::string_view name, Value v) {
    std::string key = memvar_key(name);
    if (open_ == 0) {
        auto [it, added] = publics_.try_emplace(key);
        if (added) changed();
        it->second = std::move(v);
        return;
    }
    Frame& f = innermost();
    for (auto& [k, val] : f.vars)
        if (k == key) { val = std::move(v); return; }
    changed();
    f.vars.emplace_back(key, std::move(v));
}

void Memvars::release(std::string_view name) {
    std::string key = memvar_key(name);
    changed();
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        for (auto v = f->vars.begin(); v != f->vars.end(); ++v)
            if (v->first == key) { f->vars.erase(v); return; }
    publics_.erase(key);
}

void Memvars::release_privates(const std::function<bool(const std::string& key)>& match) {
    Frame* f = innermost_if_any();
    if (!f) return;
    changed();
    std::erase_if(f->vars, [&](const std::pair<std::string, Value>& v) { return match(v.first); });
}

void Memvars::clear_all() {
    changed();
    publics_.clear();
    for (Frame& f : frames_) f.vars.clear();
}

bool Memvars::is_public(std::string_view name) const {
    return publics_.count(memvar_key(name)) > 0;
}

void Memvars::each_variable(const std::function<void(const Entry&)>& visit) const {
    auto private_after = [&](std::size_t frame, const std::string& key) {
        for (std::size_t f = frame; f < frames_.size(); ++f)
            for (const auto& [k, v] : frames_[f].vars)
                if (k == key) return true;
        return false;
    };
    std::vector<const std::pair<const std::string, Value>*> publics;
    for (const auto& p : publics_) publics.push_back(&p);
    std::sort(publics.begin(), publics.end(), [](auto* a, auto* b) { return a->first < b->first; });
    for (const auto* p : publics) visit({p->first, p->second, true, private_after(0, p->first)});
    for (std::size_t f = 0; f < frames_.size(); ++f)
        for (const auto& [k, v] : frames_[f].vars) visit({k, v, false, private_after(f + 1, k)});
}

std::vector<std::string> Memvars::visible_names() const {
    std::vector<std::string> out;
    each_variable([&](const Entry& e) {
        if (!e.hidden) out.push_back(e.name);
    });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::string> Memvars::public_names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : publics_) out.push_back(k);
    return out;
}

}  // namespace vk
