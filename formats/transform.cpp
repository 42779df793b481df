#include "formats/transform.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "formats/dates.h"
#include "formats/numtext.h"

namespace vk {

namespace {

// What the functions of a picture ("@!", "@Z", "@(" ... before its first
// blank) ask for.
struct Functions {
    bool upper = false;        // !  text in upper case
    bool left = false;         // B  numbers pushed to the left
    bool credit = false;       // C  CR behind a positive number
    bool debit = false;        // X  DB behind a negative one, without its sign
    bool zero_blank = false;   // Z  zero shown as blanks
    bool parens = false;       // (  a negative number in parentheses, without its sign
    bool european = false;     // E  point and comma swapped; dates DD/MM/YY
    bool insert = false;       // R  literal characters of a text picture inserted, not written over
};

struct Picture {
    Functions fn;
    std::string_view tmpl;
};

Picture split(std::string_view picture) {
    Picture p{{}, picture};
    if (picture.empty() || picture[0] != '@') return p;
    std::size_t blank = picture.find(' ');
    std::string_view functions = picture.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1);
    p.tmpl = blank == std::string_view::npos ? std::string_view{} : picture.substr(blank + 1);
    for (char c : functions) {
        switch (std::toupper(static_cast<unsigned char>(c))) {
            case '!': p.fn.upper = true; break;
            case 'B': p.fn.left = true; break;
            case 'C': p.fn.credit = true; break;
            case 'X': p.fn.debit = true; break;
            case 'Z': p.fn.zero_blank = true; break;
            case '(': p.fn.parens = true; break;
            case 'E': p.fn.european = true; break;
            case 'R': p.fn.insert = true; break;
            default: break;  // the entry field's own (K, S<n>, A ...) change nothing shown
        }
    }
    return p;
}

bool is_digit_slot(char c) { return c == '9' || c == '#'; }

// A number too large for its picture: asterisks in its digit places.
std::string overflow(std::string_view pic) {
    std::string out(pic);
    for (char& c : out)
        if (is_digit_slot(c) || c == ',') c = '*';
    return out;
}

// The number in the digit places of the template, its other characters
// where they stand; a comma shows only between digits.
std::string number_in_template(double n, std::string_view pic) {
    std::size_t dot = pic.find('.');
    int int_slots = 0, dec_slots = 0;
    for (std::size_t i = 0; i < pic.size(); ++i) {
        if (!is_digit_slot(pic[i])) continue;
        if (dot != std::string_view::npos && i > dot) ++dec_slots; else ++int_slots;
    }
    if (!std::isfinite(n)) return overflow(pic);
    std::string digits = decimal_text(std::fabs(n), dec_slots);
    bool neg = n < 0 && digits.find_first_not_of("0.") != std::string::npos;
    std::size_t p = digits.find('.');
    std::string ip = digits.substr(0, p);
    std::string dp = p == std::string::npos ? "" : digits.substr(p + 1);
    std::string sign_ip = (neg ? "-" : "") + ip;
    if (static_cast<int>(sign_ip.size()) > int_slots) return overflow(pic);
    // Integer places fill from the right, decimals from the left.
    std::string out(pic);
    int k = static_cast<int>(sign_ip.size()) - 1;
    std::size_t int_end = dot == std::string_view::npos ? pic.size() : dot;
    for (int i = static_cast<int>(int_end) - 1; i >= 0; --i) {
        char c = pic[static_cast<std::size_t>(i)];
        if (is_digit_slot(c)) {
            out[static_cast<std::size_t>(i)] = k >= 0 ? sign_ip[static_cast<std::size_t>(k--)] : ' ';
        } else if (c == ',') {
            out[static_cast<std::size_t>(i)] = k >= 0 && sign_ip[static_cast<std::size_t>(k)] != '-' ? ',' : ' ';
        }
    }
    std::size_t d = 0;
    for (std::size_t i = int_end; i < pic.size(); ++i)
        if (is_digit_slot(pic[i])) out[i] = d < dp.size() ? dp[d++] : '0';
    return out;
}

// n (v or its magnitude) in the template, else as STR(v) shows v.
std::string number_text(const Value& v, double n, std::string_view tmpl) {
    return tmpl.empty() ? str_number(Value::sized_number(n, v.decimals(), v.width())) : number_in_template(n, tmpl);
}

std::string transform_number(const Value& v, const Picture& p) {
    const Functions& f = p.fn;
    double n = v.num();
    std::string magnitude = number_text(v, std::fabs(n), p.tmpl);
    const bool negative = n < 0 && magnitude.find_first_of("123456789*") != std::string::npos;
    // Parentheses and DB stand for the sign, which then needs no place.
    std::string text = negative && (f.parens || f.debit) ? magnitude : number_text(v, n, p.tmpl);
    if (f.european)
        for (char& c : text) c = c == '.' ? ',' : c == ',' ? '.' : c;
    if (f.parens) {
        // They close round the number, so a column of them stays aligned.
        std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) first = text.size();
        text.insert(first, 1, negative ? '(' : ' ');
        text += negative ? ')' : ' ';
    }
    if (f.credit || f.debit) {
        if (f.credit && n > 0 && !negative) text += " CR";
        else if (f.debit && negative) text += " DB";
        else text += "   ";
    }
    if (f.zero_blank && n == 0) return std::string(text.size(), ' ');
    if (f.left) {
        std::size_t first = text.find_first_not_of(' ');
        if (first != std::string::npos && first > 0) text = text.substr(first) + std::string(first, ' ');
    }
    return text;
}

bool is_template_char(char c) {
    switch (c) {
        case 'X': case '9': case '#': case 'A': case 'N': case 'L': case 'Y': case '!': return true;
        default: return false;
    }
}

char upper_of(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Each template character takes the text's character at its place; any
// other is shown there instead of it, or with R put in beside it.
std::string transform_text(const std::string& s, const Picture& p) {
    std::string out;
    if (p.tmpl.empty()) {
        out = s;
    } else {
        std::size_t k = 0;
        for (char c : p.tmpl) {
            if (!is_template_char(c)) {
                out += c;
                if (!p.fn.insert) ++k;
                continue;
            }
            char from = k < s.size() ? s[k] : ' ';
            out += c == '!' ? upper_of(from) : from;
            ++k;
        }
    }
    if (p.fn.upper)
        for (char& c : out) c = upper_of(c);
    return out;
}

std::string transform_date(Date d, const Picture& p, const DateForm& dates) {
    if (!p.fn.european) return dtoc(d, dates);
    return dtoc(d, {pattern_with_century("dd/mm/yy", pattern_has_century(dates.pattern)), dates.epoch});
}

}  // namespace

std::string transform(const Value& v, std::string_view picture, const DateForm& dates) {
    Picture p = split(picture);
    switch (v.type()) {
        case Type::Number:
            return transform_number(v, p);
        case Type::Logical:
            if (!p.tmpl.empty() && std::toupper(static_cast<unsigned char>(p.tmpl[0])) == 'Y') return v.logical() ? "Y" : "N";
            return v.logical() ? "T" : "F";
        case Type::Date:
            return transform_date(v.date(), p, dates);
        case Type::Text:
        case Type::Memo:
            return transform_text(v.text(), p);
        default:
            return "";
    }
}

}  // namespace vk
