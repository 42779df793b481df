#include "formats/numtext.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "formats/dates.h"

namespace vk {

double round_half_away(double n, int decimals) {
    double p = std::pow(10.0, decimals);
    double scaled = std::fabs(n) * p;
    // The small bias keeps 2.675 from rounding down through its binary form.
    double r = std::floor(scaled + 0.5 + 1e-9 * std::max(1.0, scaled)) / p;
    return n < 0 ? -r : r;
}

namespace {

std::string fixed(double n, int decimals) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, round_half_away(n, decimals));
    std::string s = buf;
    if (s == "-0" || s.rfind("-0.", 0) == 0) {
        // A value that rounds to zero shows without its sign.
        bool all_zero = s.find_first_not_of("-0.") == std::string::npos;
        if (all_zero) s.erase(0, 1);
    }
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
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
    double v = 0;
    int decimals = 0;
    bool point = false;
    double scale = 1;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            if (point) {
                scale /= 10;
                v += (c - '0') * scale;
                ++decimals;
            } else {
                v = v * 10 + (c - '0');
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    return Value::number(neg ? -v : v, decimals);
}

namespace {

bool is_digit_slot(char c) { return c == '9' || c == '#'; }

std::string transform_number(double n, std::string_view pic) {
    std::size_t dot = pic.find('.');
    int int_slots = 0, dec_slots = 0;
    for (std::size_t i = 0; i < pic.size(); ++i) {
        if (!is_digit_slot(pic[i])) continue;
        if (dot != std::string_view::npos && i > dot) ++dec_slots; else ++int_slots;
    }
    std::string digits = fixed(std::fabs(n), dec_slots);
    bool neg = n < 0 && digits.find_first_not_of("0.") != std::string::npos;
    std::size_t p = digits.find('.');
    std::string ip = digits.substr(0, p);
    std::string dp = p == std::string::npos ? "" : digits.substr(p + 1);
    std::string sign_ip = (neg ? "-" : "") + ip;
    if (static_cast<int>(sign_ip.size()) > int_slots) {
        std::string out(pic);
        for (char& c : out) if (is_digit_slot(c) || c == ',') c = '*';
        return out;
    }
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
