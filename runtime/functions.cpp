/*
 * Registers the everyday functions on text, numbers, dates, arrays and blocks, and holds the
 * array-making code that other functions share. The lambdas fetch their arguments through arg(),
 * leave most of the work to the formats helpers and wrap the result in a Value; the date form, the
 * clock and the call stack come from the run time. Sizes a program asks for are checked before
 * memory is taken. For texts text_length() does this and gives up with QuitSignal, while for
 * arrays array_dimension() lets the error handler supply another size.
 */
#include "runtime/functions.h"

#include <algorithm>
#include <cmath>

#include "formats/dates.h"
#include "core/errors.h"
#include "expr/expr.h"
#include "formats/numtext.h"
#include "formats/transform.h"
#include "core/runtime.h"
#include "formats/textfns.h"

namespace vk {

namespace {

const std::string& text_arg(const Args& a, std::size_t i) { return arg(a, i).text(); }
bool given(const Args& a, std::size_t i) { return i < a.size() && !a[i].is_undefined(); }

// The length a function is asked to make its text: beyond the longest text
// (SPACE(2e9)) it is an error, never an attempt to take the memory.
int text_length(const Args& a, const char* function, double length) {
    // Compared as a double, before whole_int() makes an int of it, so a huge request is judged at
    // its true size.
    if (length > static_cast<double>(kMaxTextLength)) {
        raise_error(rt(), RunError{kMiscError, "string overflow", function, {a.begin(), a.end()}});
        // The handler's answer is not used: whatever it gives, the throw keeps the caller from
        // building the text.
        throw QuitSignal{1, std::string("velkan: string overflow in ") + function};
    }
    // A negative length becomes 0, so callers may cast the result to an unsigned size.
    return std::max(0, whole_int(length));
}

// What PADL, PADR and PADC pad: a text as it is, a number as STR() shows
// it without its leading blanks, a date as DTOC() shows it.
std::string pad_text(const Value& v) {
    if (v.is_number()) return ltrim(str_number(v));
    if (v.is_date()) return dtoc(v.date(), rt().settings().date_form());
    return v.text();
}

// Only the first character of the third argument fills; without one it is a blank.
char pad_fill(const Args& a) { return text_arg(a, 2).empty() ? ' ' : text_arg(a, 2)[0]; }

void text_functions(Procedures& p) {
    p.define("UPPER", kSafe, [](Args& a) { return Value(upper(text_arg(a, 0))); });
    p.define("LOWER", kSafe, [](Args& a) { return Value(lower(text_arg(a, 0))); });
    p.define("TRIM", kSafe, [](Args& a) { return Value(trim(text_arg(a, 0))); });
    p.define("RTRIM", kSafe, [](Args& a) { return Value(trim(text_arg(a, 0))); });
    p.define("LTRIM", kSafe, [](Args& a) { return Value(ltrim(text_arg(a, 0))); });
    p.define("ALLTRIM", kSafe, [](Args& a) { return Value(alltrim(text_arg(a, 0))); });
    p.define("SUBSTR", kSafe, [](Args& a) {
        // -1 tells substr() that no length was given. A negative length from the program is raised
        // to 0 first, so it cannot be mistaken for that mark.
        return Value(substr(text_arg(a, 0), arg_int(a, 1), given(a, 2) ? std::max(0, arg_int(a, 2)) : -1));
    });
    p.define("LEFT", kSafe, [](Args& a) { return Value(left(text_arg(a, 0), arg_int(a, 1))); });
    p.define("RIGHT", kSafe, [](Args& a) { return Value(right(text_arg(a, 0), arg_int(a, 1))); });
    p.define("SPACE", kSafe, [](Args& a) {
        return Value(std::string(static_cast<std::size_t>(text_length(a, "SPACE", arg(a, 0).num())), ' '));
    });
    p.define("REPLICATE", kSafe, [](Args& a) {
        const double times = std::max(0.0, arg(a, 1).num());
        // Called only for its check, on the length of the whole result: 10 characters 5 times make
        // 50. As a product of doubles it cannot wrap round the way an integer could.
        text_length(a, "REPLICATE", static_cast<double>(text_arg(a, 0).size()) * times);
        return Value(replicate(text_arg(a, 0), arg_int(a, 1)));
    });
    p.define("AT", kSafe, [](Args& a) { return Value(at(text_arg(a, 0), text_arg(a, 1))); });
    p.define("RAT", kSafe, [](Args& a) {
        const std::string& f = text_arg(a, 0);
        // rfind() would find an empty text at the very end, so that case is taken out first and
        // gives 0. Positions count from 1: RAT("A", "BANANA") finds index 5 and returns 6.
        std::size_t pos = f.empty() ? std::string::npos : text_arg(a, 1).rfind(f);
        return Value(pos == std::string::npos ? 0 : static_cast<int>(pos) + 1);
    });
    p.define("STRTRAN", kSafe, [](Args& a) {
        int first = given(a, 3) ? std::max(1, arg_int(a, 3)) : 1;
        // As in SUBSTR, -1 is kept for "not given", and a negative count from the program becomes
        // 0.
        int count = given(a, 4) ? std::max(0, arg_int(a, 4)) : -1;
        return Value(strtran(text_arg(a, 0), text_arg(a, 1), text_arg(a, 2), first, count));
    });
    p.define("PADR", kSafe, [](Args& a) {
        return Value(padr(pad_text(arg(a, 0)), text_length(a, "PADR", arg(a, 1).num()), pad_fill(a)));
    });
    p.define("PADL", kSafe, [](Args& a) {
        return Value(padl(pad_text(arg(a, 0)), text_length(a, "PADL", arg(a, 1).num()), pad_fill(a)));
    });
    p.define("PADC", kSafe, [](Args& a) {
        std::string s = pad_text(arg(a, 0));
        auto n = static_cast<std::size_t>(text_length(a, "PADC", arg(a, 1).num()));
        // A text of n characters or more is cut to its first n. Otherwise an odd blank goes to the
        // right: "ABC" in 6 places gets (6 - 3) / 2 = 1 before it and 2 after.
        if (s.size() >= n) return Value(s.substr(0, n));
        std::size_t left = (n - s.size()) / 2;
        const char fill = pad_fill(a);
        return Value(std::string(left, fill) + s + std::string(n - s.size() - left, fill));
    });
    // Only the low eight bits count, so CHR(321) is CHR(65), "A". CHR(0) is a text of one zero
    // byte, not an empty one.
    p.define("CHR", kSafe, [](Args& a) { return Value(std::string(1, static_cast<char>(arg_int(a, 0) & 0xFF))); });
    p.define("ASC", kSafe, [](Args& a) {
        const std::string& s = text_arg(a, 0);
        // Without the unsigned cast, bytes from 128 up could come out negative: 0xE4 has to give
        // 228.
        return Value(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
    });
    p.define("ISALPHA", kSafe, [](Args& a) {
        const std::string& s = text_arg(a, 0);
        // The character tests of the C library accept only unsigned char values and EOF, hence the
        // cast here and in the three functions below. Empty text is false.
        return Value(!s.empty() && std::isalpha(static_cast<unsigned char>(s[0])));
    });
    p.define("ISDIGIT", kSafe, [](Args& a) {
        const std::string& s = text_arg(a, 0);
        return Value(!s.empty() && std::isdigit(static_cast<unsigned char>(s[0])));
    });
    p.define("ISUPPER", kSafe, [](Args& a) {
        const std::string& s = text_arg(a, 0);
        return Value(!s.empty() && std::isupper(static_cast<unsigned char>(s[0])));
    });
    p.define("ISLOWER", kSafe, [](Args& a) {
        const std::string& s = text_arg(a, 0);
        return Value(!s.empty() && std::islower(static_cast<unsigned char>(s[0])));
    });
}

void number_functions(Procedures& p) {
    p.define("STR", kSafe, [](Args& a) {
        // Without a width the whole Value is passed on, because a field's number carries its own
        // width and decimals. With one, only the bare number goes, and decimals left out mean
        // none.
        if (!given(a, 1)) return Value(str_number(arg(a, 0)));
        int width = text_length(a, "STR", arg(a, 1).num());
        return Value(str_number(arg(a, 0).num(), width, given(a, 2) ? arg_int(a, 2) : 0));
    });
    p.define("VAL", kSafe, [](Args& a) { return val_text(text_arg(a, 0)); });
    p.define("TRANSFORM", kSafe, [](Args& a) {
        return Value(transform(arg(a, 0), text_arg(a, 1), rt().settings().date_form()));
    });
    // Cuts toward zero: INT(-2.7) is -2, where rounding down would give -3.
    p.define("INT", kSafe, [](Args& a) { return Value(std::trunc(arg(a, 0).num())); });
    p.define("ABS", kSafe, [](Args& a) { return Value::number(std::fabs(arg(a, 0).num()), arg(a, 0).decimals()); });
    p.define("ROUND", kSafe, [](Args& a) {
        int d = arg_int(a, 1);
        // A negative d goes to the rounding as it is, but the result cannot carry fewer than 0
        // decimals.
        return Value::number(round_half_away(arg(a, 0).num(), d), std::max(0, d));
    });
    // MOD takes the divisor's sign (MOD(-7, 3) is 2), where % keeps the
    // dividend's (-7 % 3 is -1).
    p.define("MOD", kSafe, [](Args& a) {
        double d = arg(a, 1).num();
        // fmod() by zero would give NaN, so a divisor of 0 returns the dividend.
        if (d == 0) return Value(arg(a, 0).num());
        double r = std::fmod(arg(a, 0).num(), d);
        // For MOD(-7, 3) fmod() gives -1, whose sign differs from the divisor's, so 3 is added and
        // the result is 2. A remainder of 0 must be left alone, or MOD(6, -3) would become -3.
        return Value(r != 0 && (r < 0) != (d < 0) ? r + d : r);
    });
    // When the two compare as equal, MAX and MIN both return the first argument.
    p.define("MAX", kSafe, [](Args& a) { return compare_values(arg(a, 0), arg(a, 1), true) >= 0 ? arg(a, 0) : arg(a, 1); });
    p.define("MIN", kSafe, [](Args& a) { return compare_values(arg(a, 0), arg(a, 1), true) <= 0 ? arg(a, 0) : arg(a, 1); });
}

void date_functions(Procedures& p) {
    p.define("DATE", kSafe, [](Args&) { return Value(rt().clock().today()); });
    p.define("TIME", kSafe, [](Args&) { return Value(rt().clock().time_text()); });
    p.define("DTOC", kSafe, [](Args& a) { return Value(dtoc(arg(a, 0).date(), rt().settings().date_form())); });
    p.define("CTOD", kSafe, [](Args& a) { return Value(ctod(text_arg(a, 0), rt().settings().date_form())); });
    p.define("DTOS", kSafe, [](Args& a) { return Value(dtos(arg(a, 0).date())); });
    p.define("YEAR", kSafe, [](Args& a) { return Value(civil_from_date(arg(a, 0).date()).year); });
    p.define("MONTH", kSafe, [](Args& a) { return Value(civil_from_date(arg(a, 0).date()).month); });
    p.define("DAY", kSafe, [](Args& a) { return Value(civil_from_date(arg(a, 0).date()).day); });
}

void array_functions(Procedures& p) {
    p.define("LEN", kSafe, [](Args& a) {
        const Value& v = arg(a, 0);
        if (v.is_array()) return Value(v.arr().size());
        return Value(v.text().size());
    });
    p.define("ADEL", kUnsafe, [](Args& a) {
        // Works on an array that already exists, which is why ADEL and AINS are kUnsafe while
        // ARRAY, which makes a new one, is kSafe.
        adel(arg(a, 0).arr(), arg_int(a, 1));
        return arg(a, 0);
    });
    p.define("AINS", kUnsafe, [](Args& a) {
        ains(arg(a, 0).arr(), arg_int(a, 1));
        return arg(a, 0);
    });
    p.define("ARRAY", kSafe, [](Args& a) {
        std::vector<int> dims;
        // Runs at least once even without arguments, because dimensioned_array() reads dims[from]
        // unchecked and needs one entry.
        for (std::size_t i = 0; i < std::max<std::size_t>(a.size(), 1); ++i) dims.push_back(arg_int(a, i));
        return dimensioned_array(rt(), dims);
    });
}

void block_functions(Procedures& p) {
    p.define("EVAL", [](Args& a) {
        // With no arguments at all, a.begin() + 1 would lie past the end, so the range is then
        // made empty.
        Args rest(a.size() > 1 ? a.begin() + 1 : a.end(), a.end());
        return eval_block(rt(), arg(a, 0), rest);
    });
}

void value_functions(Procedures& p) {
    // By the time this runs, both branches are values in the arguments. Leaving one of them
    // unevaluated is something only the caller could do.
    p.define("IIF", kSafe, [](Args& a) { return arg(a, 0).logical() ? arg(a, 1) : arg(a, 2); });
    p.define("IF", kSafe, [](Args& a) { return arg(a, 0).logical() ? arg(a, 1) : arg(a, 2); });
    p.define("EMPTY", kSafe, [](Args& a) { return Value(is_empty(arg(a, 0))); });
    p.define("VALTYPE", kSafe, [](Args& a) { return Value(std::string(1, arg(a, 0).letter())); });
    // Evaluates its text as an expression, which can do anything an expression can, so it is
    // kUnsafe; VALTYPE only looks at a value it is given.
    p.define("TYPE", kUnsafe, [](Args& a) { return Value(type_of_text(rt(), text_arg(a, 0))); });
    p.define("PROCNAME", kSafe, [](Args& a) { return Value(rt().procs().procname(arg_int(a, 0))); });
    p.define("PROCLINE", kSafe, [](Args& a) { return Value(rt().procs().procline(arg_int(a, 0), rt().line())); });
}

}  // namespace

int array_dimension(Runtime& rt, double n) {
    constexpr double kMostEntries = 4096 * 1024;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. The handler is asked again until its number fits; an answer that is no number counts as
    // 0, which ends the loop.
    while (!(n >= 0 && n <= kMostEntries)) {
        Value again = raise_error(rt, RunError{kExprError, "array dimension", "_1", {Value(n)}});
        n = again.is_number() ? again.num() : 0;
    }
    return static_cast<int>(n);
}

// Goes one dimension inward with each call. Every outer entry gets an inner array of its own, so
// for {3, 2} the inner call runs three times and a change to one row leaves the others alone. With
// an outer size of 0 the inner dimensions are never looked at.
Value dimensioned_array(Runtime& rt, const std::vector<int>& dims, std::size_t from) {
    int n = array_dimension(rt, dims[from]);
    Value a = Value::array(static_cast<std::size_t>(n));
    if (from + 1 < dims.size())
        for (Value& e : a.arr()) e = dimensioned_array(rt, dims, from + 1);
    return a;
}

void register_value_functions(Procedures& procs) {
    text_functions(procs);
    number_functions(procs);
    date_functions(procs);
    array_functions(procs);
    value_functions(procs);
    block_functions(procs);
}

}  // namespace vk
