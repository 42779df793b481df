// Text and array operations shared by the run time's functions and the
// application's C++ code.
#pragma once

#include <string>
#include <string_view>

#include "formats/value.h"

namespace vk {

// The longest text the run time makes (SPACE, REPLICATE, PADR, joined
// texts ...): far more than any program or memo holds, far less than
// what would exhaust memory.
inline constexpr std::size_t kMaxTextLength = 16u << 20;

// A variable's or field's name as a key: blanks cut, upper case, cut to
// the ten characters a name is significant to.
std::string memvar_key(std::string_view name);

std::string upper(std::string_view s);
void upper_in_place(std::string& s);
// Equal but for the case of their letters.
bool same_ignoring_case(std::string_view a, std::string_view b);  // the same, in the text itself
std::string lower(std::string_view s);
std::string trim(std::string_view s);     // TRIM / RTRIM: trailing blanks
std::string ltrim(std::string_view s);
std::string alltrim(std::string_view s);
// SUBSTR(s, start [, count]): start from 1; a negative start counts from the end.
std::string substr(std::string_view s, int start, int count = -1);
std::string left(std::string_view s, int n);
std::string right(std::string_view s, int n);
std::string replicate(std::string_view s, int n);
// AT(find, s): position from 1 of the first occurrence, 0 when none.
int at(std::string_view find, std::string_view s);
// Replaces the occurrences of find, counted from 1 without overlaps, from
// the first-th on; count of them (all when below 0).
std::string strtran(std::string_view s, std::string_view find, std::string_view replacement = "", int first = 1,
                    int count = -1);
// PADR/PADL: cut or padded to n.
std::string padr(std::string_view s, int n, char fill = ' ');
std::string padl(std::string_view s, int n, char fill = ' ');

// EMPTY(): blank text, zero, empty date, .F., undefined, an array of 0.
bool is_empty(const Value& v);

// ADEL: entries behind n move up one, the last becomes unset.
void adel(Array& a, int n);
// AINS: entries from n move down one (the last is lost), entry n is unset.
void ains(Array& a, int n);
// ASORT: ascending, texts by bytes; unset entries stay behind.
void asort(Array& a);

}  // namespace vk
