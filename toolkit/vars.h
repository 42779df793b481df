// Reading the visible memory variables the toolkit consults (its colour
// variables, XPLODE, the window globals) by name.
#pragma once

#include <string>
#include <string_view>

#include "formats/value.h"

namespace vk {

Value var_value(std::string_view name);        // undefined when no such name
std::string var_text(std::string_view name);   // "" when not text
int var_int(std::string_view name);            // 0 when not a number; fraction cut
bool var_true(std::string_view name);          // a visible logical that is true

}  // namespace vk
