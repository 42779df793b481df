// Dynamic values of the run time: text, number, date, logical, memo, array
// and undefined, with the type letters C N D L M A U.
#pragma once

#include <cstdint>
#include <memory>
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

class Value {
public:
    Value() = default;
    Value(const char* s) : type_(Type::Text), text_(s) {}
    Value(std::string s) : type_(Type::Text), text_(std::move(s)) {}
    Value(std::string_view s) : type_(Type::Text), text_(s) {}
    Value(double n) : type_(Type::Number), num_(n) {}
    Value(int n) : type_(Type::Number), num_(n) {}
    Value(long n) : type_(Type::Number), num_(static_cast<double>(n)) {}
    Value(long long n) : type_(Type::Number), num_(static_cast<double>(n)) {}
    Value(unsigned n) : type_(Type::Number), num_(n) {}
    Value(std::size_t n) : type_(Type::Number), num_(static_cast<double>(n)) {}
    Value(bool b) : type_(Type::Logical), bool_(b) {}
    Value(Date d) : type_(Type::Date), date_(d) {}
    Value(ArrayRef a) : type_(Type::Array), array_(std::move(a)) {}
    Value(BlockRef b) : type_(Type::Block), block_(std::move(b)) {}

    static Value memo(std::string s);
    // A number that remembers how many decimals its text form shows
    // (a numeric field's, a literal's).
    static Value number(double n, int decimals);
    // A new array of n unset entries.
    static Value array(std::size_t n);

    Type type() const { return type_; }
    char letter() const { return static_cast<char>(type_); }

    bool is_undefined() const { return type_ == Type::Undefined; }
    bool is_text() const { return type_ == Type::Text || type_ == Type::Memo; }
    bool is_number() const { return type_ == Type::Number; }
    bool is_date() const { return type_ == Type::Date; }
    bool is_logical() const { return type_ == Type::Logical; }
    bool is_array() const { return type_ == Type::Array; }
    bool is_block() const { return type_ == Type::Block; }

    // Accessors: each returns its type's empty value for a value of another
    // type, so callers that checked the type need not check again.
    const std::string& text() const;
    std::string& text_ref() { return text_; }
    double num() const { return type_ == Type::Number ? num_ : 0.0; }
    int decimals() const { return decimals_; }
    Date date() const { return type_ == Type::Date ? date_ : Date{}; }
    bool logical() const { return type_ == Type::Logical && bool_; }
    Array& arr() const;
    const ArrayRef& array_ref() const { return array_; }
    const BlockRef& block() const { return block_; }

private:
    Type type_ = Type::Undefined;
    int8_t decimals_ = -1;  // -1: not known, the text form decides
    bool bool_ = false;
    double num_ = 0.0;
    Date date_{};
    std::string text_;
    ArrayRef array_;
    BlockRef block_;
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
