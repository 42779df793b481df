#include "formats/numtext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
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

namespace {

std::string fixed(double n, int decimals) {
    std::string s = rounded_text(n, decimals);
    // A value that rounds to zero shows without its sign.
    if (n < 0 && s.find_first_not_of("0.") != std::string::npos) s.insert(0, 1, '-');
    return s;
}

int default_decimals(const Value& n) {
    if (n.decimals() >= 0) return n.decimals();
    double x = n.num();
    return std::floor(x) == x ? 0 : kDefaultDecimals;
}

}  // namespace

std::string str_number(double n, int width, int decimals) {
    if (width < 1) width = 10;
    if (decimals < 0) decimals = 0;
    if (decimals > 0 && decimals > width - 2) decimals = std::max(0, width - 2);
    if (!std::isfinite(n)) return std::string(static_cast<std::size_t>(width), '*');
    std::string s = fixed(n, decimals);
    if (static_cast<int>(s.size()) > width) return std::string(width, '*');
    return std::string(width - s.size(), ' ') + s;
}

std::string str_number(const Value& n) {
    // Known decimals (a field's, a literal's) fit into the width of 10;
    // a computed fraction gets its decimals beside the 10 integer places.
    int dec = default_decimals(n);
    int width = n.decimals() < 0 && dec > 0 ? 10 + dec + 1 : 10;
    return str_number(n.num(), width, dec);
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

namespace {

bool is_digit_slot(char c) { return c == '9' || c == '#'; }

// A number too large for its picture: asterisks in its digit places.
std::string overflow(std::string_view pic) {
    std::string out(pic);
    for (char& c : out)
        if (is_digit_slot(c) || c == ',') c = '*';
    return out;
}

std::string transform_number(double n, std::string_view pic) {
    std::size_t dot = pic.find('.');
    int int_slots = 0, dec_slots = 0;
    for (std::size_t i = 0; i < pic.size(); ++i) {
        if (!is_digit_slot(pic[i])) continue;
        if (dot != std::string_view::npos && i > dot) ++dec_slots; else ++int_slots;
    }
    if (!std::isfinite(n)) return overflow(pic);
    std::string digits = fixed(std::fabs(n), dec_slots);
    bool neg = n < 0 && digits.find_first_not_of("0.") != std::string::npos;
    std::size_t p = digits.find('.');
    std::string ip = digits.substr(0, p);
    std::string dp = p == std::string::npos ? "" : digits.substr(p + 1);
    std::string sign_ip = (neg ? "-" : "") + ip;
    if (static_cast<int>(sign_ip.size()) > int_slots) return overflow(pic);
    // Fill integer slots from the right, decimals from the left.
    std::string out(pic);
    int k = static_cast<int>(sign_ip.size()) - 1;
    std::size_t int_end = dot == std::string_view::npos ? pic.size() : dot;
    for (int i = static_cast<int>(int_end) - 1; i >= 0; --i) {
        char c = pic[i];
        if (is_digit_slot(c)) {
            out[i] = k >= 0 ? sign_ip[k--] : ' ';
        } else if (c == ',') {
            out[i] = k >= 0 && sign_ip[k] != '-' ? ',' : ' ';
        }
    }
    std::size_t d = 0;
    for (std::size_t i = int_end; i < pic.size(); ++i)
        if (is_digit_slot(pic[i])) out[i] = d < dp.size() ? dp[d++] : '0';
    return out;
}

std::string transform_text(const std::string& s, std::string_view pic, bool upper_all) {
    std::string out;
    if (pic.empty()) {
        out = s;
    } else {
        std::size_t k = 0;
        for (char c : pic) {
            switch (c) {
                case 'X': case '9': case '#': case 'A': case 'N': case 'L': case 'Y':
                    out += k < s.size() ? s[k] : ' ';
                    ++k;
                    break;
                case '!':
                    out += k < s.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s[k]))) : ' ';
                    ++k;
                    break;
                default:
                    out += c;
            }
        }
    }
    if (upper_all)
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string transform(const Value& v, std::string_view picture, bool century) {
    bool upper_all = false;
    if (!picture.empty() && picture[0] == '@') {
        std::size_t sp = picture.find(' ');
        std::string_view fn = picture.substr(1, sp == std::string_view::npos ? std::string_view::npos : sp - 1);
        upper_all = fn.find('!') != std::string_view::npos;
        picture = sp == std::string_view::npos ? std::string_view{} : picture.substr(sp + 1);
    }
    switch (v.type()) {
        case Type::Number:
            return picture.empty() ? str_number(v) : transform_number(v.num(), picture);
        case Type::Logical:
            if (!picture.empty() && (picture[0] == 'Y' || picture[0] == 'y'))
                return v.logical() ? "Y" : "N";
            return v.logical() ? "T" : "F";
        case Type::Date:
            return dtoc(v.date(), century);
        case Type::Text:
        case Type::Memo:
            return transform_text(v.text(), picture, upper_all);
        default:
            return "";
    }
}

}  // namespace vk
