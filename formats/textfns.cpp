/*
 * Byte-wise text functions and in-place array edits for the run time's values. The text functions
 * read a view and return a new string, except upper_in_place, which changes its argument; adel,
 * ains and asort change the caller's array. Positions count from 1, and lengths of zero or less
 * give an empty text. Nothing is kept between calls, so they can come in any order. Upper and
 * lower case follow the C locale in force.
 */
#include "formats/textfns.h"

#include <algorithm>
#include <cctype>

namespace vk {

void upper_in_place(std::string& s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, and bytes from 128 up are negative where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Blanks go before the cut, so leading ones don't use up the ten places. Names that differ only
// after the tenth byte share a key: " customer_name" gives "CUSTOMER_N".
std::string memvar_key(std::string_view name) {
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    std::string k(name.substr(0, 10));
    upper_in_place(k);
    return k;
}

std::string upper(std::string_view s) {
    std::string out(s);
    upper_in_place(out);
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string trim(std::string_view s) {
    std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

std::string ltrim(std::string_view s) {
    std::size_t start = s.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string() : std::string(s.substr(start));
}

std::string alltrim(std::string_view s) { return ltrim(trim(s)); }

std::string substr(std::string_view s, int start, int count) {
    int len = static_cast<int>(s.size());
    // A negative start counts from the end: with 5 bytes, -2 becomes 4, the last two bytes. Zero,
    // or a start before the text, becomes 1.
    if (start < 0) start = len + start + 1;
    if (start < 1) start = 1;
    if (start > len) return "";
    int avail = len - start + 1;
    // A negative count means the rest of the text. Comparing with what is left avoids adding start
    // and count, which could overflow.
    if (count < 0 || count > avail) count = avail;
    return std::string(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

std::string left(std::string_view s, int n) {
    if (n <= 0) return "";
    return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

std::string right(std::string_view s, int n) {
    if (n <= 0) return "";
    // Tested first, since the unsigned subtraction below would wrap for n beyond the size.
    if (static_cast<std::size_t>(n) >= s.size()) return std::string(s);
    return std::string(s.substr(s.size() - static_cast<std::size_t>(n)));
}

std::string replicate(std::string_view s, int n) {
    if (n <= 0 || s.empty()) return {};
    const std::size_t total = s.size() * static_cast<std::size_t>(n);
    std::string out;
    out.reserve(total);
    out.append(s);
    // Doubled while it fits: a long result is a few large copies.
    while (out.size() <= total / 2) out.append(out);
    // What is missing is a whole number of copies, so a prefix of out fits: 3 bytes 5 times grows
    // 3, 6, 12, then takes 3 more.
    out.append(out, 0, total - out.size());
    return out;
}

int at(std::string_view find, std::string_view s) {
    if (find.empty()) return 0;
    std::size_t p = s.find(find);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// Occurrences before number first are copied unchanged and don't use up count; a negative count
// sets no limit. "aXbXcX" with first 2, count 1 and "-" gives "aXb-cX". An empty find must leave
// early, as the loop would never advance.
std::string strtran(std::string_view s, std::string_view find, std::string_view replacement, int first, int count) {
    if (find.empty() || count == 0) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    int seen = 0, replaced = 0;
    for (std::size_t p; (p = s.find(find, i)) != std::string_view::npos;) {
        ++seen;
        out.append(s.substr(i, p - i));
        out.append(seen >= first ? replacement : find);
        if (seen >= first) ++replaced;
        i = p + find.size();
        if (count > 0 && replaced == count) break;
    }
    out.append(s.substr(i));
    return out;
}

std::string padr(std::string_view s, int n, char fill) {
    if (n <= 0) return "";
    std::string out(s.substr(0, static_cast<std::size_t>(n)));
    out.resize(static_cast<std::size_t>(n), fill);
    return out;
}

std::string padl(std::string_view s, int n, char fill) {
    if (n <= 0) return "";
    // A text too long keeps its left part, as in padr: "12345" to 3 gives "123".
    if (s.size() >= static_cast<std::size_t>(n)) return std::string(s.substr(0, static_cast<std::size_t>(n)));
    return std::string(static_cast<std::size_t>(n) - s.size(), fill) + std::string(s);
}

bool is_empty(const Value& v) {
    switch (v.type()) {
        case Type::Text:
        case Type::Memo:
            return v.text().find_first_not_of(" \t\r\n") == std::string::npos;
        case Type::Number: return v.num() == 0;
        case Type::Date: return v.date().empty();
        case Type::Logical: return !v.logical();
        case Type::Array: return v.arr().empty();
        case Type::Block: return false;
        case Type::Undefined: return true;
    }
    return true;
}

void adel(Array& a, int n) {
    if (n < 1 || static_cast<std::size_t>(n) > a.size()) return;
    a.erase(a.begin() + (n - 1));
    a.emplace_back();
}

void ains(Array& a, int n) {
    if (n < 1 || static_cast<std::size_t>(n) > a.size()) return;
    // Inserted before the last entry is dropped, so the size ends unchanged and n equal to the
    // size replaces the last entry.
    a.insert(a.begin() + (n - 1), Value());
    a.pop_back();
}

void asort(Array& a) {
    auto order = [](const Value& x, const Value& y) {
        bool xu = x.is_undefined(), yu = y.is_undefined();
        if (xu || yu) return !xu && yu;  // unset entries stay behind
        bool same = (x.is_text() && y.is_text()) || x.type() == y.type();
        if (!same) return x.letter() < y.letter();
        if (x.is_text()) return x.text() < y.text();
        return compare_values(x, y, true) < 0;
    };
    // Stable, so entries that compare equal, such as two unset ones, keep their order.
    std::stable_sort(a.begin(), a.end(), order);
}

}  // namespace vk
