#include "formats/value.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace {
const std::string kEmptyText;
Array kEmptyArray;

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

int compare_bytes(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

Value Value::memo(std::string s) {
    Value v(std::move(s));
    v.type_ = Type::Memo;
    return v;
}

Value Value::number(double n, int decimals) {
    Value v(n);
    v.decimals_ = static_cast<int8_t>(std::clamp(decimals, -1, 18));
    return v;
}

Value Value::array(std::size_t n) { return Value(std::make_shared<Array>(n)); }

const std::string& Value::text() const { return is_text() ? text_ : kEmptyText; }

Array& Value::arr() const {
    if (type_ == Type::Array && array_) return *array_;
    kEmptyArray.clear();
    return kEmptyArray;
}

const Value& arg(const Args& args, std::size_t i) {
    static const Value undefined;
    return i < args.size() ? args[i] : undefined;
}

int arg_int(const Args& args, std::size_t i) {
    const Value& v = arg(args, i);
    return v.is_number() ? whole_int(v.num()) : 0;
}

int whole_int(double n) {
    if (std::isnan(n)) return 0;
    if (n > 2e9) return 2000000000;
    if (n < -2e9) return -2000000000;
    return static_cast<int>(n);  // cuts towards zero
}

int compare_values(const Value& a, const Value& b, bool exact) {
    if (a.is_text() && b.is_text()) {
        std::string_view l = a.text(), r = b.text();
        if (exact) return compare_bytes(trim_right(l), trim_right(r));
        // A text equals a shorter text that it begins with.
        if (r.size() <= l.size() && l.compare(0, r.size(), r) == 0) return 0;
        return compare_bytes(l, r);
    }
    if (a.is_number() && b.is_number())
        return a.num() < b.num() ? -1 : (a.num() > b.num() ? 1 : 0);
    if (a.is_date() && b.is_date())
        return a.date().jdn < b.date().jdn ? -1 : (a.date().jdn > b.date().jdn ? 1 : 0);
    if (a.is_logical() && b.is_logical()) return int(a.logical()) - int(b.logical());
    return 0;
}

bool values_equal(const Value& a, const Value& b, bool exact) {
    return compare_values(a, b, exact) == 0;
}

bool values_identical(const Value& a, const Value& b) {
    if (a.is_text() && b.is_text()) return a.text() == b.text();
    if (a.is_array() && b.is_array()) return a.array_ref() == b.array_ref();
    if (a.is_block() && b.is_block()) return a.block() == b.block();
    return compare_values(a, b, true) == 0;
}

}  // namespace vk
