/*
 * Converts dates between a day count, calendar fields and text. The count is the Julian day
 * number, and an empty Date is the answer to input that makes no real day, in place of an error.
 * Patterns such as "mm/dd/yy" are cut by fields_of into runs of D, M and Y, from which dtoc, ctod
 * and the pattern checks work. Both readers of date texts end in date_from_civil, which does the
 * range checks for them.
 */
#include "formats/dates.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace vk {

namespace {
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int days_in_month(int y, int m) {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : d[m - 1];
}
// ok is only cleared here and never set, so a caller starts it at true and can test it once after
// several calls. Blanks are skipped wherever they stand, and a text without a digit fails.
int parse_int(std::string_view s, bool& ok) {
    int v = 0;
    bool any = false;
    for (char c : s) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') { ok = false; return 0; }
        if (v > 99999) { ok = false; return 0; }  // no day, month or year; and no overflow
        v = v * 10 + (c - '0');
        any = true;
    }
    if (!any) ok = false;
    return v;
}
}  // namespace

Date date_from_civil(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return {};
    // Proleptic Gregorian calendar to Julian day number.
    int a = (14 - m) / 12;
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the end of the shifted year. (153 * mm + 2) / 5 is the number of days before month mm:
    // March 0, April 31, May 61. For 1 January 2000, yy is 6799 and mm is 10, and the sum gives
    // 2451545.
    int yy = y + 4800 - a;
    int mm = m + 12 * a - 3;
    return Date{d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045};
}

Date date_moved(Date d, double days) {
    if (d.empty()) return d;
    static const double first = date_from_civil(1, 1, 1).jdn, last = date_from_civil(9999, 12, 31).jdn;
    // The sum is made in double, so a huge count cannot overflow an integer. The fraction is cut
    // toward zero: -1.9 moves back one day.
    double j = d.jdn + std::trunc(days);
    // Written as a negation so that NaN, which fails both comparisons, gives an empty date too.
    // The test has to precede the cast, which is undefined for values outside the integer's range.
    if (!(j >= first && j <= last)) return {};
    return Date{static_cast<int32_t>(j)};
}

CivilDate civil_from_date(Date dt) {
    if (dt.empty()) return {};
    int a = dt.jdn + 32044;
    // b counts whole centuries, d the years within the century and m the months from March. Day
    // 2451545 gives b 67, d 99, e 306 and m 10; month 10 from March is January, and m / 10 adds
    // the 1 that makes the year 2000.
    int b = (4 * a + 3) / 146097;
    int c = a - 146097 * b / 4;
    int d = (4 * c + 3) / 1461;
    int e = c - 1461 * d / 4;
    int m = (5 * e + 2) / 153;
    CivilDate out;
    out.day = e - (153 * m + 2) / 5 + 1;
    out.month = m + 3 - 12 * (m / 10);
    out.year = 100 * b + d - 4800 + m / 10;
    return out;
}

namespace {

char field_of(char c) {
    switch (c) {
        case 'D': case 'd': return 'D';
        case 'M': case 'm': return 'M';
        case 'Y': case 'y': return 'Y';
        default: return 0;
    }
}

// The pattern's runs of D, M and Y in order, each with its place and width.
struct Field {
    char kind;
    std::size_t at, width;
};
// A run ends where the letter changes, in either case; other characters belong to no field.
// "mm/dd/yy" gives M at 0, D at 3 and Y at 6, each 2 wide.
std::vector<Field> fields_of(std::string_view pattern) {
    std::vector<Field> out;
    for (std::size_t i = 0; i < pattern.size();) {
        char k = field_of(pattern[i]);
        if (!k) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < pattern.size() && field_of(pattern[j]) == k) ++j;
        out.push_back({k, i, j - i});
        i = j;
    }
    return out;
}

bool is_separator(char c) { return std::ispunct(static_cast<unsigned char>(c)) != 0; }

// The texts of day, month and year in the pattern's order: split at
// punctuation, or cut at the pattern's places when it has no separators.
std::optional<std::vector<std::string_view>> parts_of(std::string_view t, const std::vector<Field>& fields,
                                                      std::string_view pattern) {
    std::vector<std::string_view> parts;
    bool separated = std::any_of(pattern.begin(), pattern.end(), is_separator);
    if (separated) {
        std::size_t from = 0;
        // The loop goes one step past the end so that the last part is added as well. Two
        // separators in a row give an empty part, which parse_int later refuses.
        for (std::size_t i = 0; i <= t.size(); ++i) {
            if (i < t.size() && !is_separator(t[i])) continue;
            parts.push_back(t.substr(from, i - from));
            from = i + 1;
        }
    } else {
        for (const Field& f : fields) {
            // A text that ends before a field begins is refused; one that ends inside a field
            // gives a shorter part.
            if (f.at >= t.size()) return std::nullopt;
            parts.push_back(t.substr(f.at, f.width));
        }
    }
    // With separators, the text must have as many parts as the pattern has fields: "12/25" fails
    // against "mm/dd/yy".
    if (parts.size() != fields.size()) return std::nullopt;
    return parts;
}

int digits_in(std::string_view s) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

}  // namespace

std::string named_date_pattern(std::string_view name) {
    static const struct {
        const char* name;
        const char* pattern;
    } kForms[] = {
        {"AMERICAN", "mm/dd/yy"}, {"ANSI", "yy.mm.dd"},    {"BRITISH", "dd/mm/yy"}, {"FRENCH", "dd/mm/yy"},
        {"GERMAN", "dd.mm.yy"},   {"ITALIAN", "dd-mm-yy"}, {"JAPAN", "yy/mm/dd"},   {"USA", "mm-dd-yy"},
    };
    // Only the caller's name is raised to upper case, so the names in the table must be in
    // capitals. The lengths are compared first, which keeps std::equal inside the table's text.
    for (const auto& f : kForms)
        if (name.size() == std::strlen(f.name) &&
            std::equal(name.begin(), name.end(), f.name, [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; }))
            return f.pattern;
    return "";
}

bool valid_date_pattern(std::string_view pattern) {
    std::vector<Field> fields = fields_of(pattern);
    // Three runs with one of each letter; a letter that comes back later, as in "dd/mm/dd", fails
    // the count below.
    if (fields.size() != 3) return false;
    for (char k : {'D', 'M', 'Y'})
        if (std::count_if(fields.begin(), fields.end(), [k](const Field& f) { return f.kind == k; }) != 1) return false;
    // Fixed widths, so an entry field has a place for every digit.
    return std::all_of(fields.begin(), fields.end(),
                       [](const Field& f) { return f.width == 2 || (f.kind == 'Y' && f.width == 4); });
}

std::string pattern_with_century(std::string_view pattern, bool century) {
    std::string out;
    std::size_t from = 0;
    for (const Field& f : fields_of(pattern)) {
        out.append(pattern.substr(from, f.at - from));
        std::string_view run = pattern.substr(f.at, f.width);
        // Repeating the run's own first letter keeps its case: "MM/DD/YY" becomes "MM/DD/YYYY".
        if (f.kind == 'Y') out.append(century ? 4 : 2, run[0]);
        else out.append(run);
        from = f.at + f.width;
    }
    out.append(pattern.substr(from));
    return out;
}

bool pattern_has_century(std::string_view pattern) {
    for (const Field& f : fields_of(pattern))
        if (f.kind == 'Y') return f.width >= 4;
    return false;
}

std::string dtoc(Date d, const DateForm& form) {
    std::string out = form.pattern;
    CivilDate c = civil_from_date(d);
    std::size_t shift = 0;  // what wider numbers have added before the next field
    for (const Field& f : fields_of(form.pattern)) {
        std::string digits;
        // An empty date keeps the separators and has blanks for its digits: "  /  /  ".
        if (d.empty()) {
            digits.assign(f.width, ' ');
        } else {
            int n = f.kind == 'D' ? c.day : f.kind == 'M' ? c.month : f.width <= 2 ? c.year % 100 : c.year;
            digits = std::to_string(n);
            // A single Y still writes two digits, so 2005 appears as 05 and not as 5.
            std::size_t w = f.kind == 'Y' && f.width < 2 ? 2 : f.width;
            if (digits.size() < w) digits.insert(0, w - digits.size(), '0');
        }
        out.replace(f.at + shift, f.width, digits);
        // With "d/m/yy" and 25 December, "25" takes the place of one character and shift becomes
        // 1, so the month goes to place 3 instead of 2. Digits are never fewer than the field is
        // wide, so shift cannot go below zero.
        shift += digits.size() - f.width;
    }
    return out;
}

Date ctod(std::string_view t, const DateForm& form) {
    std::vector<Field> fields = fields_of(form.pattern);
    std::optional<std::vector<std::string_view>> parts = parts_of(t, fields, form.pattern);
    if (!parts) return {};
    int day = 0, month = 0, year = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string_view p = (*parts)[i];
        bool ok = true;
        int n = parse_int(p, ok);
        if (!ok) return {};
        switch (fields[i].kind) {
            case 'D': day = n; break;
            case 'M': month = n; break;
            default:
                // The digits typed decide, not the value: "0099" is the year 99, while "99" is
                // placed by the epoch. With an epoch of 1950, 50 gives 1950, and 49 gives 1949,
                // which lies before the epoch and becomes 2049.
                if (digits_in(p) <= 2) {
                    // The year of the hundred from the epoch on that ends in these digits.
                    int y = form.epoch / 100 * 100 + n;
                    year = y < form.epoch ? y + 100 : y;
                } else {
                    year = n;
                }
        }
    }
    return date_from_civil(year, month, day);
}

std::string dtos(Date d) {
    if (d.empty()) return "        ";
    CivilDate c = civil_from_date(d);
    char buf[16];
    // Fixed widths with the year first make these texts sort in date order.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.year, c.month, c.day);
    return buf;
}

Date date_from_dtos(std::string_view t) {
    // Characters after the eighth are ignored.
    if (t.size() < 8) return {};
    bool ok = true;
    int y = parse_int(t.substr(0, 4), ok);
    int m = parse_int(t.substr(4, 2), ok);
    int d = parse_int(t.substr(6, 2), ok);
    // One flag covers the three calls. Eight blanks hold no digit and clear it, so what dtos
    // writes for an empty date reads back as empty.
    return ok ? date_from_civil(y, m, d) : Date{};
}

}  // namespace vk
