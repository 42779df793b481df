// Dates as Julian day numbers and their text forms.
#pragma once

#include <string>
#include <string_view>

#include "formats/value.h"

namespace vk {

struct CivilDate {
    int year = 0, month = 0, day = 0;
};

Date date_from_civil(int year, int month, int day);  // empty when invalid
// The date `days` (cut to whole days) after d; empty when d is empty, or
// when the result would lie outside the years 1 to 9999 or days is no number.
Date date_moved(Date d, double days);
CivilDate civil_from_date(Date d);

// How dates are written and read as text: a pattern of dd, mm and yy or
// yyyy with what stands between them ("mm/dd/yy", "yyyy.mm.dd"; letters in
// any case), and the first year of the hundred that a year written in two
// digits is read into.
struct DateForm {
    std::string pattern = "mm/dd/yy";
    int epoch = 1900;
};

// The pattern a SET DATE name stands for (AMERICAN, ANSI, BRITISH, FRENCH,
// GERMAN, ITALIAN, JAPAN, USA; any case), with a two-digit year; "" for
// any other name.
std::string named_date_pattern(std::string_view name);
// Whether a text is a pattern dates can be written in and read back by:
// day and month each once in two digits, the year once in two or four.
bool valid_date_pattern(std::string_view pattern);
// The pattern with its year in four digits, or in two.
std::string pattern_with_century(std::string_view pattern, bool century);
bool pattern_has_century(std::string_view pattern);

// DTOC: the date in the form's pattern; blanks for each digit of the empty
// date, the separators kept.
std::string dtoc(Date d, const DateForm& form);
// CTOD: the inverse. Day, month and year come in the pattern's order,
// separated by any punctuation (or, for a pattern without separators, at
// its places); blanks around the digits are ignored. A year of one or two
// digits lies in the form's century window. Invalid text gives the empty
// date.
Date ctod(std::string_view text, const DateForm& form);
// DTOS: YYYYMMDD, or eight blanks for the empty date.
std::string dtos(Date d);
// The inverse of DTOS, as tables store dates.
Date date_from_dtos(std::string_view text);

}  // namespace vk
