// What each built-in function takes: how many arguments and of which
// types. Calls are checked against it before the function runs, and the
// checker asks it for the arity and types of a call it reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/value.h"

namespace vk {

class Procedures;

// The types a parameter takes, as a set of type letters' bits.
enum TypeBits : unsigned {
    kTakesText = 1u << 0,  // C and M
    kTakesNumber = 1u << 1,
    kTakesDate = 1u << 2,
    kTakesLogical = 1u << 3,
    kTakesArray = 1u << 4,
    kTakesBlock = 1u << 5,
    kTakesAny = 0xFFu,  // NIL too
};

struct Parameter {
    std::string name;    // as the reference's syntax names it: "text", "count"
    unsigned types = 0;  // TypeBits
    bool optional = false;
};

struct Signature {
    std::string name;  // upper case, without parentheses
    std::vector<Parameter> params;
    bool variadic = false;  // the last parameter repeats
    // How many arguments a call must give.
    std::size_t required() const;
    // How many it may give; SIZE_MAX when the last repeats. More are
    // ignored, as the language does, so a call is never refused for them.
    std::size_t most() const;
    // Whether a value of this type letter may stand at argument i (from
    // 0). NIL ('U') stands for a left-out argument: fine where optional.
    bool accepts(std::size_t i, char letter) const;
    // Whether a call with these arguments may run.
    bool fits(const Args& args) const;
};

// The signature of a built-in function by name (any case, with or without
// "()"); null for a name the table does not know.
const Signature* builtin_signature(std::string_view name);
const std::vector<Signature>& builtin_signatures();

// The type letters a parameter takes, for messages: "C", "N", "CA", "any".
std::string type_letters(unsigned types);

// Makes every registered function the table knows check its arguments
// first: a call that does not fit raises "argument error" naming the
// function, and what a handler gives back is the call's value. Functions
// already checked are left as they are, so this may run after each
// round of registrations.
void check_builtin_arguments(Procedures& procs);

}  // namespace vk
