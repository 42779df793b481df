/*
 * Manages the object a value may hold in its union, and compares values. The tag decides which
 * union member is alive, so each function here that builds, destroys or replaces one has to keep
 * tag and member in step. The inline constructors and assignments handle plain scalars themselves
 * and come here only when an owning value is involved. Accessors asked for the wrong type hand out
 * shared empty objects, so they can return references.
 */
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
    // Text and memo both keep a std::string in the union, so changing the tag alone is enough.
    v.tag_ = tag_of(Type::Memo, -1);
    return v;
}

Value Value::sized_number(double n, int decimals, int width) {
    Value v = number(n, decimals);
    // Decimals need room for a digit and the point as well: 2 decimals fit from width 4 up. The
    // upper bound is what the tag's high byte can hold; a width not kept reads as 0.
    const bool fits = width > 0 && width <= 255 && (v.decimals() <= 0 || width >= v.decimals() + 2);
    if (fits) v.tag_ |= static_cast<Tag>(width) << 24;
    return v;
}

Value Value::array(std::size_t n) { return Value(std::make_shared<Array>(n)); }

void Value::copy_owned(const Value& o) {
    // The union must hold no live object here, since placement new would overwrite it without
    // destroying it. The constructor has already copied the tag.
    switch (o.type_of_tag()) {
        case Type::Array: new (&array_) ArrayRef(o.array_); break;
        case Type::Block: new (&block_) BlockRef(o.block_); break;
        default: new (&text_) std::string(o.text_); break;
    }
}

// The moved-from value keeps its type with nothing in it.
void Value::move_owned(Value&& o) noexcept {
    // o keeps its tag, so its destructor still destroys the emptied object.
    switch (o.type_of_tag()) {
        case Type::Array: new (&array_) ArrayRef(std::move(o.array_)); break;
        case Type::Block: new (&block_) BlockRef(std::move(o.block_)); break;
        default: new (&text_) std::string(std::move(o.text_)); break;
    }
}

void Value::destroy_owned() noexcept {
    // The tag still names the dead object afterwards, so the caller must set a new one at once
    // unless the value itself is ending.
    switch (type_of_tag()) {
        case Type::Array: array_.~ArrayRef(); break;
        case Type::Block: block_.~BlockRef(); break;
        default: text_.~basic_string(); break;
    }
}

void Value::assign_owned(const Value& o) {
    // A text given a text keeps its buffer (a field read record after record).
    if (is_text() && o.is_text()) {
        text_ = o.text_;
        // The tag is copied too, as one side may be a text and the other a memo.
        tag_ = o.tag_;
        return;
    }
    // Should the copy throw, this value is still unchanged.
    Value copy(o);  // o may live inside what this value owns (an array's element)
    *this = std::move(copy);
}

void Value::assign_owned(Value&& o) noexcept {
    if (is_text() && o.is_text()) {
        text_ = std::move(o.text_);
        tag_ = o.tag_;
        return;
    }
    // o may live inside what this value owns: take it out before letting go.
    Value taken(std::move(o));
    if (owns()) destroy_owned();
    tag_ = taken.tag_;
    // The tag set above must match the member built here, because the destructor goes by it.
    if (taken.owns()) move_owned(std::move(taken));
    else s_ = taken.s_;
}

const std::string& Value::text() const { return is_text() ? text_ : kEmptyText; }

std::string& Value::text_ref() {
    // Whatever the value held before is released.
    if (!is_text()) *this = Value(std::string());
    return text_;
}

const ArrayRef& Value::array_ref() const {
    static const ArrayRef none;
    return type_of_tag() == Type::Array ? array_ : none;
}

const BlockRef& Value::block() const {
    static const BlockRef none;
    return type_of_tag() == Type::Block ? block_ : none;
}

Array& Value::arr() const {
    if (type_of_tag() == Type::Array && array_) return *array_;
    // The spare array is shared by all such calls and can be written to, so entries left by an
    // earlier caller are dropped first. A null array reference ends up here too.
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
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(n)) return 0;
    if (n > 2e9) return 2000000000;
    if (n < -2e9) return -2000000000;
    return static_cast<int>(n);  // cuts towards zero
}

int compare_values(const Value& a, const Value& b, bool exact) {
    if (a.is_text() && b.is_text()) {
        std::string_view l = a.text(), r = b.text();
        // Trailing blanks do not count even when exact: "AB" equals "AB  ".
        if (exact) return compare_bytes(trim_right(l), trim_right(r));
        // A text equals a shorter text that it begins with.
        if (r.size() <= l.size() && l.compare(0, r.size(), r) == 0) return 0;
        // Without exact the sides are not interchangeable: "ABC" against "AB" gives 0, "AB"
        // against "ABC" gives -1, and an empty right side equals every text.
        return compare_bytes(l, r);
    }
    if (a.is_number() && b.is_number())
        return a.num() < b.num() ? -1 : (a.num() > b.num() ? 1 : 0);
    if (a.is_date() && b.is_date())
        return a.date().jdn < b.date().jdn ? -1 : (a.date().jdn > b.date().jdn ? 1 : 0);
    if (a.is_logical() && b.is_logical()) return int(a.logical()) - int(b.logical());
    // Reached by mixed types, arrays, blocks and undefined values; 0 here does not mean the
    // contents were compared.
    return 0;
}

bool values_equal(const Value& a, const Value& b, bool exact) {
    return compare_values(a, b, exact) == 0;
}

bool values_identical(const Value& a, const Value& b) {
    // Stricter than compare_values with exact: trailing blanks count, while a text and a memo with
    // the same bytes are still identical.
    if (a.is_text() && b.is_text()) return a.text() == b.text();
    // Arrays are identical when they share one object; two arrays with equal entries are not.
    if (a.is_array() && b.is_array()) return a.array_ref() == b.array_ref();
    if (a.is_block() && b.is_block()) return a.block() == b.block();
    return compare_values(a, b, true) == 0;
}

}  // namespace vk
