// TRANSFORM: a value as text shaped by a picture, as @ ... SAY PICTURE and
// the entry fields show it.
#pragma once

#include <string>
#include <string_view>

#include "formats/dates.h"
#include "formats/value.h"

namespace vk {

// The picture is an optional "@" and functions up to the first blank, then
// a template. Functions: ! upper case; B numbers to the left; C "CR" after
// a positive number, X "DB" after a negative one; Z zero as blanks;
// ( a negative number in parentheses; E point and comma swapped, dates as
// DD/MM/YY; R a text template's other characters put in beside the text
// rather than over it. Dates are written in the form given (E keeps its
// century).
std::string transform(const Value& v, std::string_view picture, const DateForm& dates);

}  // namespace vk
