// The LOCAL and STATIC names of a procedure, and the STATICs of its file,
// as slots fixed while parsing.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "expr/expr.h"
#include "core/memvars.h"

namespace vk::lang {

class ProcScope : public NameScope {
public:
    explicit ProcScope(const ProcScope* file = nullptr) : file_(file) {}

    const NameSlot* find(const std::string& upper_name) const override {
        auto it = names_.find(memvar_key(upper_name));
        if (it != names_.end()) return &it->second;
        return file_ ? file_->find(upper_name) : nullptr;
    }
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
    const ProcScope* file_;
    std::map<std::string, NameSlot> names_;
    int locals_ = 0;
};

}  // namespace vk::lang
