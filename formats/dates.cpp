#include "formats/dates.h"

#include <cmath>
#include <cstdio>

namespace vk {

namespace {
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int days_in_month(int y, int m) {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : d[m - 1];
}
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
    int yy = y + 4800 - a;
    int mm = m + 12 * a - 3;
    return Date{d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045};
}

Date date_moved(Date d, double days) {
    if (d.empty()) return d;
    static const double first = date_from_civil(1, 1, 1).jdn, last = date_from_civil(9999, 12, 31).jdn;
    double j = d.jdn + std::trunc(days);
    if (!(j >= first && j <= last)) return {};
    return Date{static_cast<int32_t>(j)};
}

CivilDate civil_from_date(Date dt) {
    if (dt.empty()) return {};
    int a = dt.jdn + 32044;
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

std::string dtoc(Date d, bool century) {
    if (d.empty()) return century ? "  /  /    " : "  /  /  ";
    CivilDate c = civil_from_date(d);
    char buf[16];
    if (century)
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", c.month, c.day, c.year);
    else
        std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", c.month, c.day, c.year % 100);
    return buf;
}

Date ctod(std::string_view t) {
    std::size_t p1 = t.find('/');
    if (p1 == std::string_view::npos) return {};
    std::size_t p2 = t.find('/', p1 + 1);
    if (p2 == std::string_view::npos) return {};
    bool ok = true;
    int m = parse_int(t.substr(0, p1), ok);
    int d = parse_int(t.substr(p1 + 1, p2 - p1 - 1), ok);
    std::string_view ys = t.substr(p2 + 1);
    while (!ys.empty() && ys.back() == ' ') ys.remove_suffix(1);
    int y = parse_int(ys, ok);
    if (!ok) return {};
    if (ys.size() <= 2) y += 1900;
    return date_from_civil(y, m, d);
}

std::string dtos(Date d) {
    if (d.empty()) return "        ";
    CivilDate c = civil_from_date(d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.year, c.month, c.day);
    return buf;
}

Date date_from_dtos(std::string_view t) {
    if (t.size() < 8) return {};
    bool ok = true;
    int y = parse_int(t.substr(0, 4), ok);
    int m = parse_int(t.substr(4, 2), ok);
    int d = parse_int(t.substr(6, 2), ok);
    return ok ? date_from_civil(y, m, d) : Date{};
}

}  // namespace vk
