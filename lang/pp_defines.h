// The names of #define: constants (NAME text) and pseudo-functions
// (NAME(a, b) text), replaced in the lines that follow. Names are compared
// as written, in their case.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "lang/source.h"

namespace vk::lang {

class Defines {
public:
    // Records "NAME text" or "NAME(p1, p2) text", the rest of a #define
    // line at `at`; the text has the names defined so far replaced (a
    // pseudo-function's parameters stay as they are). Errors go to errors.
    void define(const LogicalLine& at, std::vector<Diagnostic>& errors);
    void undef(const std::string& name) { defines_.erase(name); }
    bool defined(const std::string& name) const { return defines_.count(name) > 0; }
    bool empty() const { return defines_.empty(); }

    // The line with its names and pseudo-function calls replaced, outside
    // texts; what a replacement gives is looked at again, except for the
    // name that gave it.
    LogicalLine expand(const LogicalLine& in, std::vector<Diagnostic>& errors) const;

private:
    struct Define {
        bool function = false;
        std::vector<std::string> params;
        std::string body;
    };
    LogicalLine expand(const LogicalLine& in, std::set<std::string>& active, std::vector<Diagnostic>& errors) const;
    std::string call(const Define& d, const std::vector<std::string>& args) const;

    std::map<std::string, Define> defines_;
    // Replacements inside replacements (arguments, results) being made now:
    // bounded, so a line of calls nested without end cannot run out of stack.
    mutable int depth_ = 0;
    static constexpr int kMostDepth = 200;
};

}  // namespace vk::lang
