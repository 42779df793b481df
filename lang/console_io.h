// What the console statements share: the text form of values, reading a
// line of input, and macros in a command's text.
#pragma once

#include <string>
#include <string_view>

#include "expr/expr.h"
#include "core/runtime.h"

namespace vk::lang {

// ? and ?? show NIL for an undefined value, else what @ SAY shows.
std::string console_text(const Value& v);

// A line typed at the keyboard (standard input in console mode), up to
// Enter; Esc (the end of standard input) ends it too.
std::string read_line(Runtime& rt);

// "&name" and "&name." in a command's text replaced by the text of the variable.
std::string expand_macros(Runtime& rt, std::string_view text, const NameScope* scope);

}  // namespace vk::lang
