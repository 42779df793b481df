// The run time's text forms of numbers: STR and VAL.
#pragma once

#include <string>
#include <string_view>

#include "formats/value.h"

namespace vk {

inline constexpr int kDefaultDecimals = 2;  // what SET DECIMALS starts with

// STR(n): the width of the field the number was read from, else 10;
// decimals as the number knows them, else none for a whole number and
// kDefaultDecimals for a fraction. STR(n, w) has no decimals.
// A number that does not fit its width shows as asterisks.
std::string str_number(const Value& n);
std::string str_number(double n, int width, int decimals = 0);

// A number as ? and LIST show it: STR(n)'s text, or the whole number with
// its decimals where that would not fit STR's width.
std::string shown_number(const Value& n);
// The same with this many decimals (SET FIXED ON): a computed number keeps
// its ten integer places beside them, one with known decimals STR's width
// (its field's, or ten).
std::string shown_number(const Value& n, int decimals);

// A quotient, square root, logarithm or power of e: a number with the
// decimals of SET DECIMALS beside ten integer places (10 / 2 shows 5.00),
// its value as computed, not rounded.
Value computed_number(double n, int decimals);

// VAL(text): leading blanks, a sign, digits and one decimal point; the rest
// is ignored. The result remembers its decimals.
Value val_text(std::string_view text);

// The number with that many decimals, rounded half away from zero, and a
// sign only when it does not round to zero: "-12.50", "3".
std::string decimal_text(double n, int decimals);

// Rounds half away from zero to the given number of decimals (negative:
// to tens, hundreds ...), on the number's decimal value.
double round_half_away(double n, int decimals);

// The number a decimal text ("-12.50", "+3", "007") stands for, whatever
// the locale: '.' is the point. 0 for a text that is no number; a text of
// more digits than a number holds gives the largest number of its sign.
double number_from_text(std::string_view text);

}  // namespace vk
