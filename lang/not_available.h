// The reference tables' entries that VELKAN does not build. --check reports
// a program's use of one as an error that says so, and why.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vk::lang {

struct Unavailable {
    std::string_view name;  // a function's name, or a statement's keywords
    std::string_view why;
};

std::span<const Unavailable> unavailable_functions();
std::span<const Unavailable> unavailable_statements();

// The entry of a function by its upper-case name; null for any other.
const Unavailable* unavailable_function(std::string_view upper_name);

// "FKLABEL() is not available: ...", "SET FORMAT is not available: ...".
std::string not_available_message(const Unavailable& u, bool function);

}  // namespace vk::lang
