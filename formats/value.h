// Dynamic values of the run time: text, number, date, logical, memo, array
// and undefined, with the type letters C N D L M A U.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

class Value;
struct Block;  // a code block: its compiled body and the variables it closes over
using BlockRef = std::shared_ptr<const Block>;

// An array has a fixed number of entries; an entry is unset (type U) until
// something is stored in it. Arrays are shared by reference.
using Array = std::vector<Value>;

// A date is its Julian day number; 0 is the empty date.
struct Date {
    int32_t jdn = 0;
    bool empty() const { return jdn == 0; }
    friend bool operator==(Date, Date) = default;
};

enum class Type : char {
    Text = 'C',
    Number = 'N',
    Date = 'D',
    Logical = 'L',
    Memo = 'M',
    Array = 'A',
    Block = 'B',
    Undefined = 'U',
};

namespace value_detail {
// What texts, memos, arrays and blocks hold: a box with a count of the
// values that share it. Values never cross threads, so the count is a
// plain integer.
struct Counted {
    uint32_t refs = 1;
};
struct TextBox;
struct ArrayBox;
struct BlockBox;
}  // namespace value_detail

// Sixteen bytes: the tag, and in place either a number, a date or a
// logical, or one pointer to the box of a text, memo, array or block.
// Numbers, dates, logicals and the undefined value are copied as plain
// bytes, so the values of arithmetic and loops never touch the heap; a
// copy of any other value is one more count on its box. A text is changed
// only through text_ref(), which first gives the value a box of its own
// when another value shares it: a copy held elsewhere never changes.
class Value {
public:
    Value() : tag_(tag_of(Type::Undefined, -1)) {}
    Value(const char* s) : Value(Type::Text, std::string_view(s)) {}
    Value(const std::string& s) : Value(Type::Text, std::string_view(s)) {}
    Value(std::string&& s) : Value(Type::Text, std::move(s)) {}
    Value(std::string_view s) : Value(Type::Text, s) {}
    Value(double n) : tag_(tag_of(Type::Number, -1)) { p_.num = n; }
    Value(int n) : Value(static_cast<double>(n)) {}
    Value(long n) : Value(static_cast<double>(n)) {}
    Value(long long n) : Value(static_cast<double>(n)) {}
    Value(unsigned n) : Value(static_cast<double>(n)) {}
    Value(std::size_t n) : Value(static_cast<double>(n)) {}
    Value(bool b) : tag_(tag_of(Type::Logical, -1)) { p_.logical = b; }
    Value(Date d) : tag_(tag_of(Type::Date, -1)) { p_.date = d; }
    Value(BlockRef b);

    Value(const Value& o) noexcept : tag_(o.tag_), p_(o.p_) {
        if (owns()) ++p_.box->refs;
    }
    // The moved-from value is left undefined.
    Value(Value&& o) noexcept : tag_(o.tag_), p_(o.p_) { o.tag_ = tag_of(Type::Undefined, -1); }
    Value& operator=(const Value& o) noexcept {
        if (((tag_ | o.tag_) & kOwns) == 0) {
            tag_ = o.tag_;
            p_ = o.p_;
        } else {
            assign_owned(o);
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        if (((tag_ | o.tag_) & kOwns) == 0) {
            tag_ = o.tag_;
            p_ = o.p_;
        } else if (this != &o) {
            assign_owned(std::move(o));
        }
        return *this;
    }
    ~Value() {
        if (owns()) release(tag_, p_);
    }

    static Value memo(std::string s) { return Value(Type::Memo, std::move(s)); }
    // A number that remembers how many decimals its text form shows
    // (a numeric field's, a literal's).
    static Value number(double n, int decimals) {
        return Value(n, static_cast<int8_t>(decimals < -1 ? -1 : (decimals > 18 ? 18 : decimals)));
    }
    // A number read from a numeric field of that width: it shows in as many
    // columns wherever no width is asked for (STR(n), ?, @ ... SAY). A width
    // that cannot hold the decimals, or beyond 255, is not kept.
    static Value sized_number(double n, int decimals, int width);
    // A new array of n unset entries.
    static Value array(std::size_t n);
    // A new array of these entries.
    static Value array_of(Array entries);
    // Makes this value undefined (NIL) in place.
    void clear() noexcept {
        if (owns()) release(tag_, p_);
        tag_ = tag_of(Type::Undefined, -1);
    }
    // Makes this value the text s; its buffer is kept when no other value
    // shares it (a field read record after record), and a value that
    // shares it keeps the text it had.
    void set_text(std::string_view s);
    // Makes this value the number in place; decimals as number() holds
    // them (-1 to 18), which arithmetic of such numbers keeps.
    void set_number(double n, int decimals) {
        if (owns()) release(tag_, p_);
        tag_ = tag_of(Type::Number, decimals);
        p_.num = n;
    }

    Type type() const { return type_of_tag(); }
    char letter() const { return static_cast<char>(type_of_tag()); }

    bool is_undefined() const { return type_of_tag() == Type::Undefined; }
    bool is_text() const { return type_of_tag() == Type::Text || type_of_tag() == Type::Memo; }
    bool is_number() const { return type_of_tag() == Type::Number; }
    bool is_date() const { return type_of_tag() == Type::Date; }
    bool is_logical() const { return type_of_tag() == Type::Logical; }
    bool is_array() const { return type_of_tag() == Type::Array; }
    bool is_block() const { return type_of_tag() == Type::Block; }

    // Accessors: each returns its type's empty value for a value of another
    // type, so callers that checked the type need not check again. The
    // text is the box's: it lasts while this value, or another sharing
    // it, holds the box unchanged.
    const std::string& text() const;
    // The text to change in place, this value's own (copied first when
    // another value shares it); a value that is no text becomes an empty one.
    std::string& text_ref();
    double num() const { return type_of_tag() == Type::Number ? p_.num : 0.0; }
    int decimals() const { return decimals_of_tag(); }
    // The columns of the field a number was read from; 0 for a computed
    // number (and for any other value), which shows by the usual rule.
    // How a number shows, not what it is: comparisons do not look at it.
    int width() const { return static_cast<int>(tag_ >> 24); }
    Date date() const { return type_of_tag() == Type::Date ? p_.date : Date{}; }
    bool logical() const { return type_of_tag() == Type::Logical && p_.logical; }
    Array& arr() const { return type_of_tag() == Type::Array ? array_items() : empty_array(); }
    const BlockRef& block() const;
    // How many values share this value's text, array or block (itself
    // included); 0 for a value held in place.
    long use_count() const { return owns() ? static_cast<long>(p_.box->refs) : 0; }
    // Whether both values hold the same box (an array, a block, a text).
    bool shares_with(const Value& o) const { return owns() && o.owns() && p_.box == o.p_.box; }

private:
    Value(double n, int8_t decimals) : tag_(tag_of(Type::Number, decimals)) { p_.num = n; }
    Value(Type text_or_memo, std::string&& s);
    Value(Type text_or_memo, std::string_view s);

    union Payload {
        Payload() noexcept : num(0.0) {}
        double num;
        bool logical;
        Date date;
        value_detail::Counted* box;
    };
    // The type (low byte), the decimals (next byte), whether the value
    // holds a box (bit 16) and a number's width (high byte), written and
    // copied as one: a value just made is read whole right away (a
    // function's result), which separate byte stores would stall.
    using Tag = uint32_t;
    static constexpr Tag kOwns = 1u << 16;
    static constexpr bool owning(Type t) {
        return t == Type::Text || t == Type::Memo || t == Type::Array || t == Type::Block;
    }
    static constexpr Tag tag_of(Type t, int decimals) {
        return static_cast<Tag>(static_cast<uint8_t>(t)) | static_cast<Tag>(static_cast<uint8_t>(decimals)) << 8 |
               (owning(t) ? kOwns : 0u);
    }
    bool owns() const { return (tag_ & kOwns) != 0; }
    Type type_of_tag() const { return static_cast<Type>(static_cast<uint8_t>(tag_)); }
    int8_t decimals_of_tag() const { return static_cast<int8_t>(static_cast<uint8_t>(tag_ >> 8)); }
#pragma GCC diagnostic push
    // GCC 12 follows the zero bits of a number's payload into this path,
    // which the tag's bit rules out.
#pragma GCC diagnostic ignored "-Warray-bounds"
    static void release(Tag tag, Payload p) noexcept {
        if (--p.box->refs == 0) free_box(tag, p);
    }
#pragma GCC diagnostic pop
    static void free_box(Tag tag, Payload p) noexcept;
    value_detail::TextBox* text_box() const;
    value_detail::ArrayBox* array_box() const;
    Array& array_items() const;
    static Array& empty_array();
    void unshare_text();
    void assign_owned(const Value& o) noexcept;
    void assign_owned(Value&& o) noexcept;

    Tag tag_;
    Payload p_;
};

static_assert(sizeof(Value) == 16, "a value is a tag and one word");

namespace value_detail {
struct TextBox : Counted {
    std::string s;
};
struct ArrayBox : Counted {
    Array items;
};
struct BlockBox : Counted {
    BlockRef block;
};
extern const std::string kEmptyText;
}  // namespace value_detail

inline value_detail::TextBox* Value::text_box() const { return static_cast<value_detail::TextBox*>(p_.box); }
inline value_detail::ArrayBox* Value::array_box() const { return static_cast<value_detail::ArrayBox*>(p_.box); }

inline Array& Value::array_items() const { return array_box()->items; }

inline const std::string& Value::text() const { return is_text() ? text_box()->s : value_detail::kEmptyText; }

inline std::string& Value::text_ref() {
    if (!is_text() || p_.box->refs != 1) unshare_text();
    return text_box()->s;
}

using Args = std::vector<Value>;

// The argument at position i (from 0), undefined when fewer were passed.
const Value& arg(const Args& args, std::size_t i);

// Whole-number view of a numeric argument: fraction cut towards zero,
// anything that is not a number counts as 0.
int arg_int(const Args& args, std::size_t i);

// n cut towards zero and held within [-2e9, 2e9]; NaN counts as 0. Numbers
// come from programs and files, so any double must give a defined int.
int whole_int(double n);

// Comparison of two values by the run time's rules. `=` on texts compares
// over the right-hand text's length unless EXACT is on; `==` is exact.
// Texts order by bytes; dates and numbers by value; .F. before .T.
// Returns <0, 0 or >0; values of different types are not comparable (the
// caller raises a type mismatch before asking).
int compare_values(const Value& a, const Value& b, bool exact);
bool values_equal(const Value& a, const Value& b, bool exact);
bool values_identical(const Value& a, const Value& b);  // the == operator

}  // namespace vk
