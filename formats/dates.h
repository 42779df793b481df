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

// DTOC: MM/DD/YY, or MM/DD/YYYY with CENTURY on; blanks for the empty date.
std::string dtoc(Date d, bool century);
// CTOD: the inverse; a two-digit year lies in the 1900s; invalid text gives
// the empty date.
Date ctod(std::string_view text);
// DTOS: YYYYMMDD, or eight blanks for the empty date.
std::string dtos(Date d);
// The inverse of DTOS, as tables store dates.
Date date_from_dtos(std::string_view text);

}  // namespace vk
