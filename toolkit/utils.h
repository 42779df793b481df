// Small text and array helpers shared by the boxes, the dialogs and the
// editing loop. They take the run time's values and never draw, open files
// or raise errors.
#pragma once

#include <string>
#include <string_view>

#include "formats/value.h"

namespace vk {

// ADDSPACE(STRING, FINAL_LEN): padded with blanks or cut to exactly FINAL_LEN.
std::string ADDSPACE(std::string_view s, int final_len);
Value ADDSPACE(const Args& a);

// VAR2CHAR(VAR_NAME): the named variable's value as display text; undefined
// for names that are neither text, number, date, logical nor memo.
Value VAR2CHAR(std::string_view var_name);
Value VAR2CHAR(const Args& a);

// ATNEXT(CHARACTER, STRING, OCCURENCE): position of the n-th occurrence, 0
// when there are fewer; occurrences may overlap.
int ATNEXT(std::string_view find, std::string_view s, int occurrence);
Value ATNEXT(const Args& a);

// ALENG / ALENGTH: defined entries of an array, 0 for anything else.
int ALENG(const Value& v);
Value ALENG(const Args& a);
Value ALENGTH(const Args& a);

// DELARRAY: every entry of the array becomes unset; other values are ignored.
void DELARRAY(const Value& v);
Value DELARRAY(const Args& a);

// BIGELEM: length of the longest text entry, 0 when there is none.
int BIGELEM(const Value& v);
Value BIGELEM(const Args& a);

}  // namespace vk
