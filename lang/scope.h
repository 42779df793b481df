// The LOCAL and STATIC names of a procedure, and the STATICs of its file,
// as slots fixed while parsing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "expr/expr.h"
#include "core/memvars.h"

namespace vk::lang {

class ProcScope : public NameScope {
public:
    explicit ProcScope(const ProcScope* file = nullptr) : file_(file) {}

    const NameSlot* find(const std::string& upper_name) const override { return find_key(key_of(upper_name)); }
    // A new LOCAL: the next slot (a name declared again keeps its slot).
    int add_local(const std::string& name) {
        auto [it, added] = names_.try_emplace(memvar_key(name));
        if (added) it->second.index = locals_++;
        return it->second.index;
    }
    std::shared_ptr<Value> add_static(const std::string& name) {
        NameSlot& s = names_[memvar_key(name)];
        if (!s.cell) s.cell = std::make_shared<Value>();
        return s.cell;
    }
    // MEMVAR and FIELD: what the name means from here on in this scope.
    void declare(const std::string& name, NameSlot::Declared what, const std::string& alias = "") {
        NameSlot& s = names_[memvar_key(name)];
        s = NameSlot{};
        s.declared = what;
        s.alias = alias;
    }
    int locals() const { return locals_; }

private:
    // What memvar_key gives for a name in upper case already, without
    // making a string: its first ten letters, blanks around it left out.
    static std::string_view key_of(std::string_view upper_name) {
        while (!upper_name.empty() && upper_name.front() == ' ') upper_name.remove_prefix(1);
        while (!upper_name.empty() && upper_name.back() == ' ') upper_name.remove_suffix(1);
        return upper_name.substr(0, 10);
    }
    const NameSlot* find_key(std::string_view key) const {
        auto it = names_.find(key);
        if (it != names_.end()) return &it->second;
        return file_ ? file_->find_key(key) : nullptr;
    }

    const ProcScope* file_;
    std::map<std::string, NameSlot, std::less<>> names_;
    int locals_ = 0;
};

}  // namespace vk::lang
