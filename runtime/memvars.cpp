/*
 * Finds, sets and drops memory variables by name. A read or an assignment tries a field of the
 * work areas first when field access is set, then the privates from the innermost frame outwards,
 * then the publics; find_var alone leaves fields out. Names pass through memvar_key before they
 * are compared, and the functions taking a key expect that to be done already.
 */
#include "runtime/memvars.h"

#include <cctype>

namespace vk {

// Searches from the newest frame back, so an inner private hides an outer one or a public of the
// same name. The pointer leads into the frame itself: do not keep it past a change to that frame.
Value* Memvars::find_private(const std::string& key) {
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        for (auto v = f->rbegin(); v != f->rend(); ++v)
            if (v->first == key) return &v->second;
    return nullptr;
}

Value* Memvars::find_var(std::string_view name) {
    std::string key = memvar_key(name);
    if (Value* p = find_private(key)) return p;
    auto it = publics_.find(key);
    return it == publics_.end() ? nullptr : &it->second;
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

// Gives a pointer so that a value already stored need not be copied. The result may be scratch
// itself, when a field's value had to be fetched, so scratch must live as long as the result is
// used.
const Value* Memvars::lookup_key(const std::string& key, Value& scratch) {
    if (fields_) {
        if (const Value* f = fields_->peek_field(key)) return f;
        if (fields_->get_field(key, scratch)) return &scratch;
    }
    if (Value* p = find_private(key)) return p;
    auto it = publics_.find(key);
    return it == publics_.end() ? nullptr : &it->second;
}

void Memvars::assign(std::string_view name, Value v) { assign_key(memvar_key(name), std::move(v)); }

void Memvars::assign_key(const std::string& key, Value v) {
    // v is passed without a move because it is still needed below when no field takes it.
    if (fields_ && fields_->put_field(key, v)) return;
    if (Value* p = find_private(key)) { *p = std::move(v); return; }
    auto it = publics_.find(key);
    if (it != publics_.end()) { it->second = std::move(v); return; }
    // A name found nowhere becomes a private of the innermost frame, or a public when no procedure
    // has a frame.
    if (frames_.empty())
        publics_.emplace(key, std::move(v));
    else
        frames_.back().emplace_back(key, std::move(v));
}

void Memvars::declare_public(std::string_view name) {
    // A public that exists already keeps its value; a new one starts as false.
    publics_.try_emplace(memvar_key(name), Value(false));
}

void Memvars::declare_private(std::string_view name, Value v) {
    std::string key = memvar_key(name);
    if (frames_.empty()) {
        publics_[key] = std::move(v);
        return;
    }
    // Looks in the innermost frame alone, unlike an assignment. With X = 1 in the caller,
    // declaring X as 2 here adds a second X, and the caller's 1 shows again once this frame is
    // gone.
    for (auto& [k, val] : frames_.back())
        if (k == key) { val = std::move(v); return; }
    frames_.back().emplace_back(key, std::move(v));
}

void Memvars::release(std::string_view name) {
    std::string key = memvar_key(name);
    // Drops one variable, the innermost private of that name; the public is erased when there is
    // no such private. The return must follow the erase, which makes the iterators invalid.
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        for (auto v = f->begin(); v != f->end(); ++v)
            if (v->first == key) { f->erase(v); return; }
    publics_.erase(key);
}

void Memvars::release_privates(const std::function<bool(const std::string& key)>& match) {
    if (frames_.empty()) return;
    Frame& f = frames_.back();
    std::erase_if(f, [&](const std::pair<std::string, Value>& v) { return match(v.first); });
}

void Memvars::clear_all() {
    publics_.clear();
    // The frames themselves stay in place, emptied, for the procedures still running.
    for (Frame& f : frames_) f.clear();
}

bool Memvars::is_public(std::string_view name) const {
    return publics_.count(memvar_key(name)) > 0;
}

std::vector<std::string> Memvars::public_names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : publics_) out.push_back(k);
    return out;
}

}  // namespace vk
