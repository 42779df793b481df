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
using ArrayRef = std::shared_ptr<Array>;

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

// Numbers, dates, logicals and the undefined value are held in place and
// copied as plain bytes; only texts, arrays and blocks own anything, so the
// values of arithmetic and loops never touch the heap.
class Value {
public:
    Value() : tag_(tag_of(Type::Undefined, -1)) { s_.num = 0.0; }
    Value(const char* s) : tag_(tag_of(Type::Text, -1)) { new (&text_) std::string(s); }
    Value(const std::string& s) : tag_(tag_of(Type::Text, -1)) { new (&text_) std::string(s); }
    Value(std::string&& s) : tag_(tag_of(Type::Text, -1)) { new (&text_) std::string(std::move(s)); }
    Value(std::string_view s) : tag_(tag_of(Type::Text, -1)) { new (&text_) std::string(s); }
    Value(double n) : tag_(tag_of(Type::Number, -1)) { s_.num = n; }
    Value(int n) : Value(static_cast<double>(n)) {}
    Value(long n) : Value(static_cast<double>(n)) {}
    Value(long long n) : Value(static_cast<double>(n)) {}
    Value(unsigned n) : Value(static_cast<double>(n)) {}
    Value(std::size_t n) : Value(static_cast<double>(n)) {}
    Value(bool b) : tag_(tag_of(Type::Logical, -1)) { s_.logical = b; }
    Value(Date d) : tag_(tag_of(Type::Date, -1)) { s_.date = d; }
    Value(ArrayRef a) : tag_(tag_of(Type::Array, -1)) { new (&array_) ArrayRef(std::move(a)); }
    Value(BlockRef b) : tag_(tag_of(Type::Block, -1)) { new (&block_) BlockRef(std::move(b)); }

    Value(const Value& o) : tag_(o.tag_) {
        if (o.owns()) copy_owned(o);
        else s_ = o.s_;
    }
    Value(Value&& o) noexcept : tag_(o.tag_) {
        if (o.owns()) move_owned(std::move(o));
        else s_ = o.s_;
    }
    Value& operator=(const Value& o) {
        if (((tag_ | o.tag_) & kOwns) == 0) {
            tag_ = o.tag_;
            s_ = o.s_;
        } else if (this != &o) {
            assign_owned(o);
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        if (((tag_ | o.tag_) & kOwns) == 0) {
            tag_ = o.tag_;
            s_ = o.s_;
        } else if (this != &o) {
            assign_owned(std::move(o));
        }
        return *this;
    }
    ~Value() {
        if (owns()) destroy_owned();
    }

    static Value memo(std::string s);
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
    // Makes this value undefined (NIL) in place.
    void clear() noexcept {
        if (owns()) destroy_owned();
        tag_ = tag_of(Type::Undefined, -1);
    }
    // Makes this value the number in place; decimals as number() holds
    // them (-1 to 18), which arithmetic of such numbers keeps.
    void set_number(double n, int decimals) {
        if (owns()) destroy_owned();
        tag_ = tag_of(Type::Number, decimals);
        s_.num = n;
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
    // type, so callers that checked the type need not check again.
    const std::string& text() const;
    // The text to change in place; a value that is no text becomes an empty one.
    std::string& text_ref();
    double num() const { return type_of_tag() == Type::Number ? s_.num : 0.0; }
    int decimals() const { return decimals_of_tag(); }
    // The columns of the field a number was read from; 0 for a computed
    // number (and for any other value), which shows by the usual rule.
    // How a number shows, not what it is: comparisons do not look at it.
    int width() const { return static_cast<int>(tag_ >> 24); }
    Date date() const { return type_of_tag() == Type::Date ? s_.date : Date{}; }
    bool logical() const { return type_of_tag() == Type::Logical && s_.logical; }
    Array& arr() const;
    const ArrayRef& array_ref() const;
    const BlockRef& block() const;

private:
    Value(double n, int8_t decimals) : tag_(tag_of(Type::Number, decimals)) { s_.num = n; }
    // Texts, memos, arrays and blocks hold an object in the union below;
    // their tag says so in one bit, the one test of copies and destruction.
    bool owns() const { return (tag_ & kOwns) != 0; }
    void copy_owned(const Value& o);
    void move_owned(Value&& o) noexcept;
    void assign_owned(const Value& o);
    void assign_owned(Value&& o) noexcept;
    void destroy_owned() noexcept;

    union Scalar {
        double num;
        bool logical;
        Date date;
    };
    // The type (low byte), the decimals (next byte), whether the value
    // owns an object (bit 16) and a number's width (high byte), written and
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
    Type type_of_tag() const { return static_cast<Type>(static_cast<uint8_t>(tag_)); }
    int8_t decimals_of_tag() const { return static_cast<int8_t>(static_cast<uint8_t>(tag_ >> 8)); }
    Tag tag_;
    union {
        Scalar s_;
        std::string text_;
        ArrayRef array_;
        BlockRef block_;
    };
};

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
