#include "formats/numtext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "formats/dates.h"

namespace vk {

namespace {

// Enough places for any double written out in full (309 integer digits,
// 324 decimals for the smallest).
constexpr int kMaxDigits = 340;

// The text of |n| with `decimals` places (none when negative: then the
// last -decimals integer places are zero), rounded half away from zero.
// Rounding works on the shortest decimal text that reads back as n, so
// 2.675 rounds up as written and 1234567890 stays 1234567890: no bias that
// grows with the value. Locale-independent: the point is always '.'.
std::string rounded_text(double n, int decimals) {
    decimals = std::clamp(decimals, -kMaxDigits, kMaxDigits);
    char buf[2 * kMaxDigits];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(n), std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    std::string_view shortest(buf, static_cast<std::size_t>(end - buf));
    std::size_t point = shortest.find('.');
    std::string digits(shortest.substr(0, point));
    const int int_places = static_cast<int>(digits.size());
    if (point != std::string_view::npos) digits += shortest.substr(point + 1);

    // Keep the digits up to the place rounded to; the first one dropped
    // decides (a 5 there is at least half, as the text is exact).
    const int keep = int_places + decimals;
    std::string kept;
    if (keep >= 0) {
        kept = digits.substr(0, std::min<std::size_t>(digits.size(), static_cast<std::size_t>(keep)));
        kept.resize(static_cast<std::size_t>(keep), '0');
        bool up = static_cast<std::size_t>(keep) < digits.size() && digits[static_cast<std::size_t>(keep)] >= '5';
        int i = keep - 1;
        for (; up && i >= 0; --i) {
            if (kept[static_cast<std::size_t>(i)] != '9') {
                ++kept[static_cast<std::size_t>(i)];
                up = false;
            } else {
                kept[static_cast<std::size_t>(i)] = '0';
            }
        }
        if (up) kept.insert(kept.begin(), '1');
    }
    const std::size_t frac = static_cast<std::size_t>(std::max(0, decimals));
    if (decimals < 0) kept.append(static_cast<std::size_t>(-decimals), '0');
    if (kept.size() < frac + 1) kept.insert(0, frac + 1 - kept.size(), '0');
    std::string int_part = kept.substr(0, kept.size() - frac);
    std::size_t lead = int_part.find_first_not_of('0');
    int_part.erase(0, lead == std::string::npos ? int_part.size() - 1 : lead);
    return frac ? int_part + "." + kept.substr(kept.size() - frac) : int_part;
}

}  // namespace

double round_half_away(double n, int decimals) {
    if (!std::isfinite(n)) return n;
    double r = number_from_text(rounded_text(n, decimals));
    return n < 0 ? -r : r;
}

double number_from_text(std::string_view text) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        // Too many integer digits for a number: as large as a number goes;
        // too many zeros after the point: as small, that is 0.
        std::string_view whole = text.substr(0, text.find('.'));
        if (whole.find_first_not_of("-0") == std::string_view::npos) return 0.0;
        double most = std::numeric_limits<double>::max();
        return whole[0] == '-' ? -most : most;
    }
    return ec == std::errc() ? v : 0.0;
}

std::string decimal_text(double n, int decimals) {
    // A whole number below 10^15 (a count, a quantity) is its digits and
    // zero decimals: written at once, without the rounding's detour.
    if (decimals >= 0 && decimals <= kMaxDigits && std::fabs(n) < 1e15 && n == std::trunc(n)) {
        uint64_t whole = static_cast<uint64_t>(std::fabs(n));
        char digits[20];
        char* p = digits + sizeof digits;
        do *--p = static_cast<char>('0' + whole % 10);
        while ((whole /= 10) != 0);
        std::string s;
        s.reserve(static_cast<std::size_t>(digits + sizeof digits - p) + 2 + static_cast<std::size_t>(decimals));
        if (n < 0) s += '-';
        s.append(p, digits + sizeof digits);
        if (decimals > 0) s.append(1, '.').append(static_cast<std::size_t>(decimals), '0');
        return s;
    }
    std::string s = rounded_text(n, decimals);
    // A value that rounds to zero shows without its sign.
    if (n < 0 && s.find_first_not_of("0.") != std::string::npos) s.insert(0, 1, '-');
    return s;
}

namespace {

int default_decimals(const Value& n) {
    if (n.decimals() >= 0) return n.decimals();
    double x = n.num();
    return std::floor(x) == x ? 0 : kDefaultDecimals;
}

// The columns a number takes when none are asked for: its field's width;
// else 10, where known decimals fit in and a computed fraction gets its
// decimals beside the 10 integer places.
int default_width(const Value& n, int decimals) {
    if (n.width() > 0) return n.width();
    return n.decimals() < 0 && decimals > 0 ? 10 + decimals + 1 : 10;
}

}  // namespace

std::string str_number(double n, int width, int decimals) {
    if (width < 1) width = 10;
    if (decimals < 0) decimals = 0;
    if (decimals > 0 && decimals > width - 2) decimals = std::max(0, width - 2);
    if (!std::isfinite(n)) return std::string(static_cast<std::size_t>(width), '*');
    std::string s = decimal_text(n, decimals);
    if (static_cast<int>(s.size()) > width) return std::string(width, '*');
    return std::string(width - s.size(), ' ') + s;
}

std::string str_number(const Value& n) {
    int dec = default_decimals(n);
    return str_number(n.num(), default_width(n, dec), dec);
}

std::string shown_number(const Value& n) { return shown_number(n, default_decimals(n)); }

std::string shown_number(const Value& n, int decimals) {
    std::string s = str_number(n.num(), default_width(n, decimals), decimals);
    if (s.empty() || s[0] != '*' || !std::isfinite(n.num())) return s;
    return decimal_text(n.num(), decimals);
}

Value computed_number(double n, int decimals) {
    decimals = std::clamp(decimals, 0, 18);
    return Value::sized_number(n, decimals, decimals > 0 ? 11 + decimals : 10);
}

Value val_text(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    const std::size_t start = i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    auto digits = [&] {
        std::size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return static_cast<int>(i - from);
    };
    digits();
    int decimals = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        decimals = digits();
    }
    return Value::number(number_from_text(t.substr(start, i - start)), decimals);
}

}  // namespace vk
