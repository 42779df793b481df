#include "formats/value.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace value_detail {
const std::string kEmptyText;
}  // namespace value_detail

using value_detail::ArrayBox;
using value_detail::BlockBox;
using value_detail::TextBox;

namespace {
std::string_view trim_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

int compare_bytes(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Boxes of texts let go of lately, kept with their buffers for the next
// texts: most texts of a program are made and dropped at once (a key, a
// joined text, a field's value), which then allocates nothing. Each
// thread keeps its own; the array is plain so that no thread has anything
// to destroy.
struct SpareTexts {
    static constexpr int kMost = 64;
    static constexpr std::size_t kLargestKept = 256;
    TextBox* box[kMost];
    int count;
};
thread_local SpareTexts spare;

TextBox* new_text_box() {
    if (spare.count == 0) return new TextBox;
    TextBox* box = spare.box[--spare.count];
    box->refs = 1;
    return box;
}

void drop_text_box(TextBox* box) noexcept {
    if (spare.count == SpareTexts::kMost || box->s.capacity() > SpareTexts::kLargestKept) {
        delete box;
        return;
    }
    box->s.clear();
    spare.box[spare.count++] = box;
}

const std::size_t kInPlaceText = std::string().capacity();
}  // namespace

Value::Value(Type text_or_memo, std::string&& s) : tag_(tag_of(text_or_memo, -1)) {
    TextBox* box = new_text_box();
    // A text on the heap is taken over; a short one goes into the buffer
    // the box has.
    if (s.capacity() > kInPlaceText) box->s = std::move(s);
    else box->s.assign(s);
    p_.box = box;
}

// A copy goes into the buffer the box may already have.
Value::Value(Type text_or_memo, std::string_view s) : tag_(tag_of(text_or_memo, -1)) {
    TextBox* box = new_text_box();
    box->s.assign(s);
    p_.box = box;
}

Value::Value(BlockRef b) : tag_(tag_of(Type::Block, -1)) {
    auto* box = new BlockBox;
    box->block = std::move(b);
    p_.box = box;
}

Value Value::sized_number(double n, int decimals, int width) {
    Value v = number(n, decimals);
    // Decimals need room for a digit and the point as well: 2 decimals fit from width 4 up. The
    // upper bound is what the tag's high byte can hold; a width not kept reads as 0.
    const bool fits = width > 0 && width <= 255 && (v.decimals() <= 0 || width >= v.decimals() + 2);
    if (fits) v.tag_ |= static_cast<Tag>(width) << 24;
    return v;
}

Value Value::array(std::size_t n) { return array_of(Array(n)); }

Value Value::array_of(Array entries) {
    Value v;
    auto* box = new ArrayBox;
    box->items = std::move(entries);
    v.tag_ = tag_of(Type::Array, -1);
    v.p_.box = box;
    return v;
}

void Value::free_box(Tag tag, Payload p) noexcept {
    switch (static_cast<Type>(static_cast<uint8_t>(tag))) {
        case Type::Array: delete static_cast<ArrayBox*>(p.box); break;
        case Type::Block: delete static_cast<BlockBox*>(p.box); break;
        default: drop_text_box(static_cast<TextBox*>(p.box)); break;
    }
}

void Value::assign_owned(const Value& o) noexcept {
    if (o.owns()) ++o.p_.box->refs;  // first: o may be this value, or live in what it holds
    const Tag old_tag = tag_;
    const Payload old = p_;
    tag_ = o.tag_;
    p_ = o.p_;
    if (old_tag & kOwns) release(old_tag, old);
}

void Value::assign_owned(Value&& o) noexcept {
    const Tag old_tag = tag_;
    const Payload old = p_;
    tag_ = o.tag_;
    p_ = o.p_;
    o.tag_ = tag_of(Type::Undefined, -1);
    // Let go last: o may have lived inside what this value held.
    if (old_tag & kOwns) release(old_tag, old);
}

// A text of its own for text_ref(): a copy of the shared text, or an
// empty text for a value that held none.
void Value::unshare_text() {
    TextBox* box = new_text_box();
    if (is_text()) {
        box->s = text_box()->s;
        const Tag tag = tag_;
        release(tag_, p_);
        tag_ = tag;
    } else {
        if (owns()) release(tag_, p_);
        tag_ = tag_of(Type::Text, -1);
    }
    p_.box = box;
}

void Value::set_text(std::string_view s) {
    if (type_of_tag() == Type::Text && p_.box->refs == 1) {
        text_box()->s.assign(s);
        return;
    }
    TextBox* box = new_text_box();
    box->s.assign(s);  // before letting go: s may be this value's own text
    if (owns()) release(tag_, p_);
    tag_ = tag_of(Type::Text, -1);
    p_.box = box;
}

const BlockRef& Value::block() const {
    static const BlockRef none;
    return type_of_tag() == Type::Block ? static_cast<BlockBox*>(p_.box)->block : none;
}

Array& Value::empty_array() {
    static Array none;
    none.clear();
    return none;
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
    if (a.is_text() && b.is_text()) return a.text() == b.text();
    if (a.is_array() && b.is_array()) return a.shares_with(b);
    if (a.is_block() && b.is_block()) return a.shares_with(b) || a.block() == b.block();
    return compare_values(a, b, true) == 0;
}

}  // namespace vk
